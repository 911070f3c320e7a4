/*
 * Maps a document error code to a translated sentence, which the dialog function shows in a
 * critical message box; neither keeps state.
 */
#include "ErrorHandler.h"

#include "MsgBox.h"

QString ErrorHandler::getErrorMessage(DocumentError code)
{
    // Compared as unsigned, so negative codes fall into the last case too.
    switch (static_cast<unsigned>(code)) {
    case NoError:
        return tr("No error occurred.");
    case UnknownError:
        return tr("An unknown error has occurred.");
    case FileNotFound:
        return tr("File not found.");
    case InvalidFileFormat:
        return tr("Invalid file format.");
    case IncorrectPassword:
        return tr("Incorrect password.");
    case UnsupportedSecurityScheme:
        return tr("Unsupported security scheme.");
    // An enumerator added without its own case also ends here.
    default:
        return tr("Unrecognized error.");
    }
}

// No code is filtered out: NoError also opens the box, reading "No error occurred."
void ErrorHandler::showErrorDialog(DocumentError code, QWidget *parent)
{
    MsgBox::showCritical(parent, tr("Document Error"), getErrorMessage(code), QMessageBox::Ok, QMessageBox::NoButton);
}
