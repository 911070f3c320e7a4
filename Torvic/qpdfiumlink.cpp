/*
 * Finds the link annotation under a point of a page and works out where it leads: a page with an
 * optional position and zoom, a URI or a file. processLinkAtPoint() has to succeed first, since it
 * stores the hit in m_link, which the target methods then read. getLinkTarget() tries the link's
 * own destination, then its action, and hands over to the method for that kind. Methods call one
 * another with the library's lock held and mostly take it again, so that lock must allow nesting
 * on one thread.
 */
#include "qpdfiumlink.h"

#include <cstring>

#include <QDir>
#include <QUrl>

#include "qpdfmutexlocker.h"

namespace {

// Action kinds as the link target reports them: 0 for an action that leads nowhere we follow.
int actionKind(fz_context *ctx, pdf_obj *action)
{
    // The numbers returned match QPdfiumLink::Kind, except 5 for GoToE, which getLinkTarget()
    // turns away because it lies above Launch.
    pdf_obj *kind = pdf_dict_get(ctx, action, PDF_NAME(S));
    if (pdf_name_eq(ctx, kind, PDF_NAME(GoTo)))
        return 1;
    if (pdf_name_eq(ctx, kind, PDF_NAME(GoToR)))
        return 2;
    if (pdf_name_eq(ctx, kind, PDF_NAME(URI)))
        return 3;
    if (pdf_name_eq(ctx, kind, PDF_NAME(Launch)))
        return 4;
    if (std::strcmp(pdf_to_name(ctx, kind), "GoToE") == 0)
        return 5;
    return 0;
}

// The file a link action names: a string, or a file dictionary's first name entry that is a string.
const char *fileSpecName(fz_context *ctx, pdf_obj *spec)
{
    if (pdf_is_string(ctx, spec))
        return pdf_to_text_string(ctx, spec);
    // The order is the priority: with both UF and F present, UF wins.
    static const char *const keys[] = {"UF", "F", "Unix", "Mac", "DOS"};
    for (const char *key : keys) {
        pdf_obj *name = pdf_dict_gets(ctx, spec, key);
        if (pdf_is_string(ctx, name))
            return pdf_to_text_string(ctx, name);
    }
    return nullptr;
}

}  // namespace

// Takes no reference on the document or the page object, so both must outlive this link. m_pdf
// stays null when there is no document or it is not a PDF, and lookups then fail early.
QPdfiumLink::QPdfiumLink(fz_document *doc, pdf_obj *pageObject, const QString &documentFolder)
    : m_doc(doc), m_pageObject(pageObject), m_documentFolder(documentFolder)
{
    QPdfMutexLocker locker("QPdfiumLink::QPdfiumLink");
    fz_context *ctx = PdfiumGlobal::context();
    pdf_document *pdf = nullptr;
    if (doc && muTry(ctx, [&] { pdf = pdf_document_from_fz_document(ctx, doc); }))
        m_pdf = pdf;
}

QPdfiumLink::~QPdfiumLink()
{
    QPdfMutexLocker locker("QPdfiumLink::~QPdfiumLink");
    fz_context *ctx = PdfiumGlobal::context();
    // The link found last is the one reference this object owns; it is null when nothing was
    // found.
    pdf_obj *link = m_link;
    muTry(ctx, [&] { pdf_drop_obj(ctx, link); });
}

bool QPdfiumLink::processLinkAtPoint(const QPointF &point)
{
    QPdfMutexLocker locker("QPdfiumLink::processLinkAtPoint");
    if (point.x() == 0 && point.y() == 0)
        return false;
    if (!m_pdf || !m_pageObject)
        return false;
    fz_context *ctx = PdfiumGlobal::context();
    pdf_obj *pageObject = m_pageObject;
    const fz_point p = fz_make_point(float(point.x()), float(point.y()));
    pdf_obj *found = nullptr;
    muTry(ctx, [&] {
        pdf_obj *annotations = pdf_dict_get(ctx, pageObject, PDF_NAME(Annots));
        // The last annotation is drawn on top: look from the end.
        for (int i = pdf_array_len(ctx, annotations) - 1; i >= 0 && !found; --i) {
            pdf_obj *annotation = pdf_array_get(ctx, annotations, i);
            if (!pdf_name_eq(ctx, pdf_dict_get(ctx, annotation, PDF_NAME(Subtype)), PDF_NAME(Link)))
                continue;
            const fz_rect rect = pdf_to_rect(ctx, pdf_dict_get(ctx, annotation, PDF_NAME(Rect)));
            // Points on the edge count as inside: a rectangle from (10, 10) to (50, 20) is hit at
            // (50, 20). The hit is resolved and kept, so m_link holds the annotation dictionary
            // itself beyond this call.
            if (p.x >= rect.x0 && p.x <= rect.x1 && p.y >= rect.y0 && p.y <= rect.y1)
                found = pdf_keep_obj(ctx, pdf_resolve_indirect(ctx, annotation));
        }
    });
    // The new hit already has its own reference, so finding the same annotation again only swaps
    // one reference for another. A miss or an error leaves `found` null and clears the earlier
    // link.
    pdf_obj *previous = m_link;
    muTry(ctx, [&] { pdf_drop_obj(ctx, previous); });
    m_link = found;
    return m_link != nullptr;
}

// The result is borrowed from the link: the caller must not drop it, and needs its own reference
// to use it after the next processLinkAtPoint().
pdf_obj *QPdfiumLink::getDestinationData() const
{
    QPdfMutexLocker locker("QPdfiumLink::getDestinationData");
    fz_context *ctx = PdfiumGlobal::context();
    pdf_obj *link = m_link;
    pdf_obj *destination = nullptr;
    muTry(ctx, [&] { destination = pdf_dict_get(ctx, link, PDF_NAME(Dest)); });
    return destination;
}

pdf_obj *QPdfiumLink::getActionData() const
{
    QPdfMutexLocker locker("QPdfiumLink::getActionData");
    fz_context *ctx = PdfiumGlobal::context();
    pdf_obj *link = m_link;
    pdf_obj *action = nullptr;
    muTry(ctx, [&] {
        action = pdf_dict_get(ctx, link, PDF_NAME(A));
        if (!pdf_is_dict(ctx, action))
            action = nullptr;
    });
    return action;
}

int QPdfiumLink::getLinkTarget(std::string &uri, int &pageIndex, std::optional<float> &x, std::optional<float> &y,
                               std::optional<float> &zoom) const
{
    QPdfMutexLocker locker("QPdfiumLink::getLinkTarget");
    if (!m_link)
        return None;
    fz_context *ctx = PdfiumGlobal::context();
    pdf_obj *destination = getDestinationData();
    if (!destination) {
        pdf_obj *action = getActionData();
        if (!action)
            return None;
        // An action of unknown type keeps kind 0, passes the checks below with no destination and
        // ends as None.
        int kind = 0;
        if (!muTry(ctx, [&] { kind = actionKind(ctx, action); }) || kind > Launch)
            return None;
        // The kind is returned even when no file is named; `uri` is then empty.
        if (kind == RemoteGoTo || kind == Launch) {
            uri = fileTarget(action);
            return kind;
        }
        if (kind == Uri)
            return getURITarget(action, uri);
        if (kind == 1)
            muTry(ctx, [&] { destination = pdf_dict_get(ctx, action, PDF_NAME(D)); });
        if (!destination)
            return None;
    }
    return getDestinationTarget(destination, pageIndex, x, y, zoom);
}

// Reads an explicit destination array, reached directly, by name, or through a dictionary's D
// entry. For example, [3 /XYZ 72 720 0] gives page index 3, x 72, y 720 and no zoom. The outputs
// are written only once a page is known, and a coordinate that is missing or null leaves its
// optional as the caller passed it.
int QPdfiumLink::getDestinationTarget(pdf_obj *destination, int &pageIndex, std::optional<float> &x,
                                      std::optional<float> &y, std::optional<float> &zoom) const
{
    QPdfMutexLocker locker("QPdfiumLink::getDestinationTarget");
    if (!m_pdf || !destination)
        return None;
    fz_context *ctx = PdfiumGlobal::context();
    pdf_document *pdf = m_pdf;
    int page = -1;
    int isXyz = 0;
    int present[3] = {0, 0, 0};
    float values[3] = {0, 0, 0};
    const bool read = muTry(ctx, [&] {
        pdf_obj *array = destination;
        if (pdf_is_name(ctx, array) || pdf_is_string(ctx, array))
            array = pdf_lookup_dest(ctx, pdf, array);
        if (pdf_is_dict(ctx, array))
            array = pdf_dict_get(ctx, array, PDF_NAME(D));
        // This return leaves only the lambda, so muTry() still closes its error frame and reports
        // success; page, still -1, makes the result None.
        if (!pdf_is_array(ctx, array))
            return;
        pdf_obj *target = pdf_array_get(ctx, array, 0);
        // An integer is taken as a zero-based page index; anything else is looked up as a page
        // object.
        page = pdf_is_int(ctx, target) ? pdf_to_int(ctx, target) : pdf_lookup_page_number(ctx, pdf, target);
        isXyz = pdf_name_eq(ctx, pdf_array_get(ctx, array, 1), PDF_NAME(XYZ));
        // Other fit types give the page alone, as their numbers have different meanings.
        for (int i = 0; isXyz && i < 3; ++i) {
            pdf_obj *value = pdf_array_get(ctx, array, 2 + i);
            present[i] = pdf_is_number(ctx, value);
            values[i] = pdf_to_real(ctx, value);
        }
    });
    if (!read || page < 0)
        return None;
    pageIndex = page;
    if (present[0])
        x = values[0];
    if (present[1])
        y = values[1];
    // A zoom of 0 keeps the current zoom, like a missing one.
    if (present[2] && values[2] != 0)
        zoom = values[2];
    return PageDestination;
}

int QPdfiumLink::getURITarget(pdf_obj *action, std::string &uri) const
{
    QPdfMutexLocker locker("QPdfiumLink::getURITarget");
    fz_context *ctx = PdfiumGlobal::context();
    const char *bytes = nullptr;
    size_t length = 0;
    muTry(ctx, [&] {
        pdf_obj *value = pdf_dict_get(ctx, action, PDF_NAME(URI));
        if (pdf_is_string(ctx, value)) {
            bytes = pdf_to_str_buf(ctx, value);
            length = pdf_to_str_len(ctx, value);
        }
    });
    if (!bytes)
        return None;
    // Copies the bytes while the lock is held, since they belong to the PDF object. The copy ends
    // at the first zero byte: 10 bytes with a zero at index 4 give 4 characters.
    uri.assign(bytes, strnlen(bytes, length));
    return Uri;
}

// Takes no lock itself and relies on the one getLinkTarget() holds.
std::string QPdfiumLink::fileTarget(pdf_obj *action) const
{
    fz_context *ctx = PdfiumGlobal::context();
    const char *name = nullptr;
    muTry(ctx, [&] {
        // The action's own F entry comes first, then the F inside its Win dictionary.
        pdf_obj *spec = pdf_dict_get(ctx, action, PDF_NAME(F));
        if (!spec)
            spec = pdf_dict_getp(ctx, action, "Win/F");
        name = fileSpecName(ctx, spec);
    });
    const QString path = name ? QString::fromUtf8(name) : QString();
    if (path.isEmpty())
        return std::string();
    // A relative path starts at the document's folder, not at the current directory.
    const QString absolute = QDir::isRelativePath(path) && !m_documentFolder.isEmpty()
                                 ? QDir::cleanPath(QDir(m_documentFolder).absoluteFilePath(path))
                                 : path;
    return QUrl::fromLocalFile(absolute).toString().toStdString();
}
