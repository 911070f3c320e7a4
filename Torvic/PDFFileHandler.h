#pragma once

#include <atomic>
#include <memory>

#include "IFileHandler.h"

class QPdfium;

namespace ofd::pdf {

class Document;

// A PDF file behind the engine's file interface: opens a file (asking once for a password when it needs
// one), writes new empty or picture documents, and releases everything on closeFile.
class PDFFileHandler : public IFileHandler {
public:
    PDFFileHandler();

    bool openFile(const std::string &path) override;
    bool openFile(const std::vector<unsigned char> &) override { return false; }
    bool generateEmptyFile(const std::string &path) override;
    bool generateImageFile(const std::string &path, const std::vector<std::string> &images) override;
    bool isOpened() const override;
    IDocument *getCurrDoc() const override;
    int getDocCount() const override { return 0; }
    IDocument *getDocByIndex(int) override;
    void setCurDoc(int) override {}
    void setPassword(IPassword *password) override { m_password = password; }
    void save() override {}
    void saveAs(const std::string &) override {}
    bool hasSignature() const override { return false; }
    void closeFile() override;
    ~PDFFileHandler() override;

private:
    // openFile without the guard against allocation failure.
    bool openPath(const std::string &path);

    std::shared_ptr<QPdfium> m_pdfium;
    Document *m_currDoc = nullptr;
    IPassword *m_password = nullptr;
    std::atomic<bool> m_opened{false};
};

}  // namespace ofd::pdf
