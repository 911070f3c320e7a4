#pragma once

#include <string>
#include <vector>

#include "IDocument.h"
#include "RenderControl.h"

namespace ofd {

// One opened file. Made by an engine's factory and owned by the caller, which calls closeFile and then
// deletes it through this interface. Paths are UTF-8.
class IFileHandler {
public:
    // Asks the user for a document password; the answer (UTF-8) is left in `password`, empty when cancelled.
    class IPassword {
    public:
        virtual bool getPassword(std::string &password) = 0;

    protected:
        ~IPassword() = default;
    };

    virtual bool openFile(const std::string &path) = 0;
    virtual bool openFile(const std::vector<unsigned char> &bytes) = 0;
    virtual bool generateEmptyFile(const std::string &path) = 0;
    virtual bool generateImageFile(const std::string &path, const std::vector<std::string> &images) = 0;
    virtual bool isOpened() const = 0;
    virtual IDocument *getCurrDoc() const = 0;
    virtual int getDocCount() const = 0;
    virtual IDocument *getDocByIndex(int index) = 0;
    virtual void setCurDoc(int index) = 0;
    virtual void setPassword(IPassword *password) = 0;  // not owned
    virtual void save() = 0;
    virtual void saveAs(const std::string &path) = 0;
    virtual bool hasSignature() const = 0;
    // Releases the file and everything handed out; the handler cannot open again afterwards.
    virtual void closeFile() = 0;
    virtual ~IFileHandler() = default;

    // The caller's control of what it runs on this file next, other than a page render (which has its own):
    // the open, text, search, reading the stamps, the seal check. The caller sets it under its lock of the file
    // for as long as those run and clears it (null) after; not owned. Through it the caller asks a long
    // operation to stop (its tab closes, the program quits), and the engine marks it incomplete when one of its
    // limits cut the operation short. With none set, only the engine's own limits stop an operation.
    void setOperationControl(RenderControl *control) { m_operationControl = control; }
    RenderControl *operationControl() const { return m_operationControl; }

private:
    RenderControl *m_operationControl = nullptr;
};

// The OFD engine's factory; the caller owns the handler.
IFileHandler *GetOFDObject();

// The PDF engine's factory, the one function libtorvic exports; the caller owns the handler.
__attribute__((visibility("default"))) IFileHandler *GetPDFObject();

}  // namespace ofd
