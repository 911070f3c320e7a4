/*
 * Lists the files embedded in a PDF document and reads the contents of one on request. load makes
 * a node for each usable entry of the EmbeddedFiles name tree; getAttachmentBuffer loads that tree
 * again and finds the entry by the node's index. The list owns its nodes, so a pointer to one is
 * valid only until the next load or clear.
 */
#include "qpdfattachments.h"

#include <cstring>

#include "qpdfium.h"
#include "qpdfmutexlocker.h"

QPdfAttachment::QPdfAttachment(QPdfium *pdfium) : m_pdfium(pdfium) {}

QPdfAttachment::~QPdfAttachment()
{
    clear();
}

void QPdfAttachment::clear()
{
    for (ofd::AttachmentNode *node : m_attachments)
        delete node;
    m_attachments.clear();
}

void QPdfAttachment::load()
{
    QPdfMutexLocker locker("QPdfAttachment::load");
    // Emptied before the document check, so without a document the list ends up empty.
    clear();
    pdf_document *pdf = m_pdfium->pdfDocument();
    if (!pdf)
        return;
    fz_context *ctx = PdfiumGlobal::context();
    pdf_obj *tree = nullptr;
    int count = 0;
    if (!muTry(ctx, [&] {
            tree = pdf_load_name_tree(ctx, pdf, PDF_NAME(EmbeddedFiles));
            count = pdf_dict_len(ctx, tree);
        }))
        count = 0;
    for (int i = 0; i < count; ++i) {
        char name[1024] = "";
        // Stays -1 for an entry that is no embedded file, which the check below then skips.
        int64_t size = -1;
        // Each entry has its own muTry: one that fails is skipped and the rest are still listed.
        const bool read = muTry(ctx, [&] {
            pdf_obj *spec = pdf_dict_get_val(ctx, tree, i);
            if (!pdf_is_embedded_file(ctx, spec))
                return;
            pdf_embedded_file_params params;
            pdf_get_embedded_file_params(ctx, spec, &params);
            fz_strlcpy(name, params.filename ? params.filename : "", sizeof name);
            size = params.size;
            if (size <= 0) {  // the size is optional: measure the contents
                fz_buffer *contents = pdf_load_embedded_file_contents(ctx, spec);
                size = int64_t(fz_buffer_storage(ctx, contents, nullptr));
                fz_drop_buffer(ctx, contents);
            }
        });
        // Files without a name or whose contents cannot be read are not listed.
        if (!read || size < 0 || name[0] == '\0')
            continue;
        auto *node = new ofd::AttachmentNode;
        // The position in the tree, not in the list: if entry 0 is skipped, the first node has
        // index 1.
        node->index = i;
        node->name = name;
        node->size = std::uint64_t(size);
        node->creationDate = 0;
        m_attachments.push_back(node);
    }
    muTry(ctx, [&] { pdf_drop_obj(ctx, tree); });
}

std::vector<char> QPdfAttachment::getAttachmentBuffer(const ofd::AttachmentNode *node) const
{
    QPdfMutexLocker locker("QPdfAttachment::getAttachmentBuffer");
    pdf_document *pdf = m_pdfium->pdfDocument();
    if (!node || !pdf)
        return {};
    fz_context *ctx = PdfiumGlobal::context();
    const int index = node->index;
    fz_buffer *contents = nullptr;
    muTry(ctx, [&] {
        pdf_obj *tree = pdf_load_name_tree(ctx, pdf, PDF_NAME(EmbeddedFiles));
        // The inner frame drops the tree on an error too, then passes the error on to muTry.
        fz_try(ctx)
        {
            pdf_obj *spec = pdf_dict_get_val(ctx, tree, index);
            if (pdf_is_embedded_file(ctx, spec))
                contents = pdf_load_embedded_file_contents(ctx, spec);
        }
        fz_always(ctx) pdf_drop_obj(ctx, tree);
        fz_catch(ctx) fz_rethrow(ctx);
    });
    std::vector<char> bytes;
    if (contents) {
        unsigned char *data = nullptr;
        const size_t length = fz_buffer_storage(ctx, contents, &data);
        // Copied, because the MuPDF buffer is dropped next.
        bytes.assign(data, data + length);
        muTry(ctx, [&] { fz_drop_buffer(ctx, contents); });
    }
    return bytes;
}
