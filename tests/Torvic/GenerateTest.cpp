// Writing new PDF documents: the generator steps and their failures.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "qpdfgenerate.h"
#include "qpdfium.h"
#include "qpdfiumpage.h"

TEST(GeneratePdf, StepsNeedADocumentAndAPath)
{
    GeneratePdfDocumentImp generator;
    EXPECT_FALSE(generator.isDocumentCreated());
    // Without a document there is nothing to add to or save, so the steps answer null and false
    // instead of creating one on their own.
    EXPECT_EQ(generator.addPage(100, 100), nullptr);
    EXPECT_FALSE(generator.save());
    // An empty path does not stop the document from being created. It counts only at save(), which
    // is why adding a page below still works.
    ASSERT_TRUE(generator.generateNewPdf(QString()));
    EXPECT_TRUE(generator.isDocumentCreated());
    EXPECT_NE(generator.addPage(100, 100), nullptr);
    EXPECT_FALSE(generator.save()) << "an empty path";
    generator.close();
    EXPECT_FALSE(generator.isDocumentCreated());
    GenerateImagePdfDocumentImp images;
    EXPECT_FALSE(images.addImage("/tmp/none.png")) << "no document yet";
}

TEST(GeneratePdf, PagesKeepTheirOrderAndSizes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pages.pdf");
    GeneratePdfDocumentImp generator;
    ASSERT_TRUE(generator.generateNewPdf(path));
    EXPECT_EQ(generator.getFilePath(), path);
    ASSERT_NE(generator.addPage(200, 300), nullptr);
    ASSERT_NE(generator.addPage(400, 100), nullptr);
    ASSERT_TRUE(generator.save());
    QPdfium pdf;
    // Order and sizes are judged from the saved file read back, not from the generator's own
    // state. The widths 200 and 400 differ, so swapped pages would show.
    ASSERT_EQ(pdf.loadFile(path), QPdfium::Ready);
    ASSERT_EQ(pdf.pageCount(), 2);
    EXPECT_EQ(pdf.page(0)->width(), 200);
    EXPECT_EQ(pdf.page(1)->width(), 400);
    EXPECT_EQ(pdf.page(1)->height(), 100);
}

TEST(GeneratePdf, SaveIntoAMissingFolderFails)
{
    QTemporaryDir dir;
    GeneratePdfDocumentImp generator;
    // The missing folder goes unnoticed here; the path is first needed when save() writes.
    ASSERT_TRUE(generator.generateNewPdf(dir.filePath("missing/folder/x.pdf")));
    generator.addPage(10, 10);
    EXPECT_FALSE(generator.save());
}

TEST(GeneratePdf, SemiTransparentPicturesAreFlattenedOverWhite)
{
    QTemporaryDir dir;
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(qRgba(0, 0, 255, 128));
    const QString image = dir.filePath("half.png");
    ASSERT_TRUE(picture.save(image));
    GenerateImagePdfDocumentImp generator;
    ASSERT_TRUE(generator.generateNewPdf(dir.filePath("half.pdf")));
    ASSERT_TRUE(generator.addImage(image));
    // A picture that cannot be read adds nothing and leaves the document usable: the save below
    // still succeeds.
    EXPECT_FALSE(generator.addImage(dir.filePath("absent.png")));
    ASSERT_TRUE(generator.save());
    QPdfium pdf;
    ASSERT_EQ(pdf.loadFile(dir.filePath("half.pdf")), QPdfium::Ready);
    const QRgb shown = pdf.page(0)->image(QSize(20, 10), RenderOptions()).pixel(10, 5);
    EXPECT_EQ(qAlpha(shown), 255);
    // Blue at alpha 128 over white gives red 255 * (255 - 128) / 255 = 127, while blue stays 255
    // in both layers. The tolerance of 3 leaves room for rounding.
    EXPECT_NEAR(qRed(shown), 127, 3);
    EXPECT_EQ(qBlue(shown), 255);
}
