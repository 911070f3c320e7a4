// The properties dialog over real engines: PDFs encrypted by qpdf with restrictions, OFD packages built here
// with their permissions, and the corpus's own documents.
#include "DocPropertiesDlg.h"

#include "Engineer.h"
#include "TestSupport.h"
#include "ToolsTestSupport.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using tools::test::labelText;
using tools::test::UtcZone;

namespace {

// The expected texts of four security labels, in the order the case tables list them.
struct Security {
    QString protection, validity, allowed, denied;
};

// Opens the file through the document facade and checks what the dialog shows of it.
void expectShown(const QString &path, const char *type, const char *pages, const Security &expected)
{
    std::shared_ptr<Engineer> engineer = Engineer::makeEngineer(path);
    // An assertion in this helper leaves only the helper: the caller's loop goes on with its next
    // case, which is why callers set a trace with the case name.
    ASSERT_TRUE(engineer);
    // The dialog gets a plain pointer, so the engineer is declared first and is destroyed after
    // it.
    DocPropertiesDlg dialog(engineer.get());
    // The permissions are read by the worker, and the labels checked below are final only once
    // loading has ended.
    ASSERT_TRUE_WITHIN(!dialog.loading(), 10000);
    EXPECT_EQ(labelText(dialog, "typeValue"), type);
    EXPECT_EQ(labelText(dialog, "pagesValue"), pages);
    EXPECT_EQ(labelText(dialog, "protectionValue"), expected.protection);
    EXPECT_EQ(labelText(dialog, "validityValue"), expected.validity);
    EXPECT_EQ(labelText(dialog, "allowedValue"), expected.allowed);
    EXPECT_EQ(labelText(dialog, "deniedValue"), expected.denied);
}

// The seven permission names in the order the dialog joins them; a case that grants or refuses
// everything shows this whole list on one side and "无" on the other.
const char *const kAll = "编辑, 注释, 导出, 签名, 水印, 截屏, 打印";

// A one-page OFD package whose document carries the given permission element (none when empty).
std::string ofdWithPermission(const std::string &permission)
{
    // Starts with a space because it is appended directly to the name of each root element.
    const std::string ns = R"( xmlns:ofd="http://www.ofdspec.org/2016")";
    marvane::test::ZipEntries entries;
    // The three entries form a chain: OFD.xml names the document in DocRoot, the document names
    // the page in BaseLoc, and the page holds one empty layer. A path changed in one place must be
    // changed in the entry key as well, or the package no longer opens.
    entries["OFD.xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:OFD" + ns +
                         R"( Version="1.1" DocType="OFD"><ofd:DocBody><ofd:DocInfo><ofd:DocID>id0</ofd:DocID>)"
                         "</ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>";
    // The permission text goes in after the page list, as a direct child of the document element.
    // The page area is A4 in millimetres.
    entries["Doc_0/Document.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Document" + ns +
        "><ofd:CommonData><ofd:MaxUnitID>10</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>0 0 210 297"
        "</ofd:PhysicalBox></ofd:PageArea></ofd:CommonData><ofd:Pages><ofd:Page ID=\"1\" "
        "BaseLoc=\"Pages/Page_0/Content.xml\"/></ofd:Pages>" + permission + "</ofd:Document>";
    entries["Doc_0/Pages/Page_0/Content.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Page" + ns + "><ofd:Content><ofd:Layer ID=\"2\"/>"
        "</ofd:Content></ofd:Page>";
    return marvane::test::buildZip(entries);
}

}  // namespace

TEST(DocPropertiesFiles, EncryptedPdfsShowTheirRestrictions)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("qpdf").isEmpty()) << "qpdf is missing: scripts/setup-deps installs it";
    QTemporaryDir dir;
    const QString source = marvane::test::corpusPath("pdf/two_pages.pdf");
    struct Case {
        const char *name;
        QStringList restrictions;  // empty: the file as it is, unencrypted
        Security shown;
    };
    // An empty list means the source is opened as it is, while a lone "--" still encrypts but
    // restricts nothing; both must read as unprotected. "--" also ends qpdf's encryption options,
    // so each encrypted case finishes with it. Refusing changes takes away editing and annotating
    // together, while exporting, signing, watermark and screen capture stay allowed.
    const std::vector<Case> cases{
        {"unencrypted", {}, {"无保护", "永久有效", kAll, "无"}},
        {"encrypted, nothing restricted", {"--"}, {"无保护", "永久有效", kAll, "无"}},
        {"printing refused", {"--print=none", "--"}, {"部分保护", "永久有效", "编辑, 注释, 导出, 签名, 水印, 截屏", "打印"}},
        {"changes and printing refused", {"--modify=none", "--print=none", "--"},
         {"部分保护", "永久有效", "导出, 签名, 水印, 截屏", "编辑, 注释, 打印"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString path = source;
        if (!c.restrictions.isEmpty()) {
            // The case's index names the file, so the encrypted cases write 1.pdf to 3.pdf. This
            // works because c is a reference into the vector; a copy would have an unrelated
            // address.
            path = dir.filePath(QString("%1.pdf").arg(&c - cases.data()));
            // An empty user password opens without a prompt; the owner password holds the restrictions.
            QStringList arguments{"--encrypt", "", "owner-secret", "256"};
            arguments << c.restrictions << source << path;
            // execute waits for qpdf to finish and returns its exit code, or a negative number
            // when it did not start or crashed, so the file is complete when it is opened below.
            ASSERT_EQ(QProcess::execute("qpdf", arguments), 0);
        }
        expectShown(path, "PDF", "2", c.shown);
    }
}

TEST(DocPropertiesFiles, OfdPackagesShowTheirPermissionsAndPeriod)
{
    // The package gives its dates without a zone and the labels are compared as text, so both
    // sides have to use the same zone.
    UtcZone utc;
    QTemporaryDir dir;
    // Six of the seven permissions are attributes; printing is a child element of its own, so each
    // case adds it separately.
    const std::string everything = R"(Edit="true" Annot="true" Export="true" Signature="true" )"
                                   R"(Watermark="true" PrintScreen="true")";
    struct Case {
        const char *name;
        std::string permission;
        Security shown;
    };
    // In the "nothing granted" case the six attributes are left out and are expected to count as
    // refused. In the period case the start has a date alone and is shown as midnight, while the
    // end keeps its own time.
    const std::vector<Case> cases{
        {"all seven granted", "<ofd:Permission " + everything + R"(><ofd:Print Printable="true"/></ofd:Permission>)",
         {"无保护", "永久有效", kAll, "无"}},
        {"only the watermark refused",
         R"(<ofd:Permission Edit="true" Annot="true" Export="true" Signature="true" Watermark="false" )"
         R"(PrintScreen="true"><ofd:Print Printable="true"/></ofd:Permission>)",
         {"部分保护", "永久有效", "编辑, 注释, 导出, 签名, 截屏, 打印", "水印"}},
        {"nothing granted", R"(<ofd:Permission><ofd:Print Printable="false"/></ofd:Permission>)",
         {"有保护", "永久有效", "无", kAll}},
        {"a period",
         "<ofd:Permission " + everything + R"(><ofd:Print Printable="true"/>)"
         R"(<ofd:ValidPeriod StartDate="2024-01-01" EndDate="2024-12-31T23:59:59"/></ofd:Permission>)",
         {"无保护", "2024-01-01 00:00:00-2024-12-31 23:59:59", kAll, "无"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString("%1.ofd").arg(&c - cases.data()));
        const std::string zip = ofdWithPermission(c.permission);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(zip.data(), qint64(zip.size()));
        // Closing flushes the buffered bytes, so the engineer reads the whole package and not a
        // part of it.
        file.close();
        expectShown(path, "OFD", "1", c.shown);
    }
}

// The corpus's OFD documents: file data and metadata as their packages hold them.
TEST(DocPropertiesFiles, CorpusOfdsShowTheirFileDataAndMetadata)
{
    struct Case {
        const char *file;
        const char *pages;
        const char *docId;
        const char *creator;
    };
    // A null id or creator means that value is not compared for the file.
    const std::vector<Case> cases{
        {"ofd/eleven_pages_font.ofd", "11", nullptr, nullptr},
        {"ofd/attachment.ofd", "1", "ef859f38362246c491fe63dd14139b2a", "OFD R&W"},
        {"ofd/multi_page.ofd", "4", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = marvane::test::corpusPath(c.file);
        std::shared_ptr<Engineer> engineer = Engineer::makeEngineer(path);
        ASSERT_TRUE(engineer);
        DocPropertiesDlg dialog(engineer.get());
        ASSERT_TRUE_WITHIN(!dialog.loading(), 10000);
        EXPECT_EQ(labelText(dialog, "typeValue"), "OFD");
        EXPECT_EQ(labelText(dialog, "pagesValue"), c.pages);
        EXPECT_EQ(labelText(dialog, "pathValue"), path);
        // The exact size depends on the corpus file, so the test asks only that some size is
        // shown.
        EXPECT_FALSE(labelText(dialog, "sizeValue").isEmpty());
        if (c.docId)
            EXPECT_EQ(labelText(dialog, "docIdValue"), c.docId);
        if (c.creator)
            EXPECT_EQ(labelText(dialog, "creatorValue"), c.creator);
    }
}
