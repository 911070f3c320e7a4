#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Turns the document facade's error codes into the texts the user sees.
class ErrorHandler : public QObject {
    Q_OBJECT
public:
    enum DocumentError : int {
        NoError = 0,
        UnknownError = 1,
        FileNotFound = 2,
        InvalidFileFormat = 3,
        IncorrectPassword = 4,
        UnsupportedSecurityScheme = 5,
    };
    Q_ENUM(DocumentError)

    // The translated message of a code; any code outside 0..5 (negative ones too) is "Unrecognized error.".
    static QString getErrorMessage(DocumentError code);
    // A modal critical message box titled "Document Error" with the code's message and an OK button.
    static void showErrorDialog(DocumentError code, QWidget *parent);
};
