#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QHash>
#include <QMessageBox>

#include "DraggableWindow.h"

class QAbstractButton;
class QGridLayout;
class QLabel;
class QPushButton;
class SvgButton;
class SvgLabel;

// The program's message box: a modal, frameless, shadowed dialog with a 48 x 48 icon, the message and a row
// of 90 x 32 buttons built from the requested standard buttons in the order Ok, Cancel, Yes, No (other
// flags build nothing). The static functions run a box and answer the clicked button; closing the box
// without a button (close button, Escape) answers QMessageBox::NoButton.
//
// The message is rich text and its links open through Comm::openBrowserURL (web and mail links only).
// Callers must escape text that comes from outside the program (file names, server replies) with
// QString::toHtmlEscaped() before putting it into a message.
class MsgBox : public UiCtrl::DraggableWindow<QDialog>
{
    Q_OBJECT

public:
    MsgBox(QWidget *parent, const QString &title, const QString &text,
           QMessageBox::StandardButtons buttons = QMessageBox::Ok,
           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // Ok is the default button: Return answers Ok.
    static QMessageBox::StandardButton showInformation(QWidget *parent, const QString &title, const QString &text,
                                                       QMessageBox::StandardButton buttons = QMessageBox::Ok);
    static QMessageBox::StandardButton showError(QWidget *parent, const QString &title, const QString &text,
                                                 QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                 QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton showSuccess(QWidget *parent, const QString &title, const QString &text,
                                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                   QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton showQuestion(QWidget *parent, const QString &title, const QString &text,
                                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton showWarning(QWidget *parent, const QString &title, const QString &text,
                                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                   QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    // Shows the warning icon, like showWarning.
    static QMessageBox::StandardButton showCritical(QWidget *parent, const QString &title, const QString &text,
                                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    // The text becomes a check box's caption. Yes answers Yes when the box is checked and No when it is
    // not; any other answer, closing included, is Cancel.
    static QMessageBox::StandardButton showCheckBoxQuestion(QWidget *parent, const QString &title,
                                                            const QString &text,
                                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    void setTitle(const QString &title);  // the window title; the title bar keeps the first one
    void setText(const QString &text);
    void setIcon(const QString &svgPath);
    // Puts the widget in the message's place (the message is hidden).
    void addWidget(QWidget *widget);

    QLabel *titleLabel() const;  // the message label
    QDialogButtonBox *buttonBox() const;
    QAbstractButton *clickedButton() const;

    void setDefaultButton(QMessageBox::StandardButton button);
    // Only a button of this box becomes the default (and gets the focus).
    void setDefaultButton(QPushButton *button);
    QMessageBox::StandardButton standardButton(QAbstractButton *button) const;
    int execReturnCode(QAbstractButton *button);

    static void setButtonStyleSheet(QDialogButtonBox::StandardButton button, const QString &styleSheet);
    static void setTitleStyleSheet(const QString &styleSheet);

public slots:
    void onButtonClicked(QAbstractButton *button);

private:
    // The box's button that answers the standard button (by its role); null when absent.
    QPushButton *buttonFor(QMessageBox::StandardButton which) const;
    void initTitleBar(const QString &title);
    void initStyle();
    void translateUI();
    // Builds the box, sets the icon, runs it; null when closed without a button.
    static QMessageBox::StandardButton run(QWidget *parent, const QString &title, const QString &text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton, const QString &icon);

    SvgLabel *m_logoLabel = nullptr;
    SvgButton *m_closeButton = nullptr;
    SvgLabel *m_iconLabel = nullptr;
    QLabel *m_textLabel = nullptr;
    QGridLayout *m_gridLayout = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    QAbstractButton *m_clickedButton = nullptr;
    QPushButton *m_defaultButton = nullptr;

    static QHash<QDialogButtonBox::StandardButton, QString> m_buttonsStyleSheet;
    static QString m_titleStyleSheet;
};
