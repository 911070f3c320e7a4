#pragma once
// The about dialog: logo, product name, the version with a link that starts a manual update check, the
// product description, links to the product site, its licence agreement and privacy policy and the licences
// file beside the program, and a copyright line.
#include <QDialog>
#include <QUrl>

#include <functional>

#include "DraggableWindow.h"

class QLabel;
class SvgButton;

class AboutDlg : public UiCtrl::DraggableWindow<QDialog> {
    Q_OBJECT
public:
    // The setting (group "AppParam") that holds the product site's address, such as "https://example.org".
    // It has no built-in host: while it is empty or not an https address the site links say so when clicked.
    static const char *const kProductSiteKey;
    static void registerSettings();

    // Opens a link; the program's default hands file and web addresses to the desktop. Tests install a
    // recorder (an empty function restores the default).
    using UrlOpener = std::function<bool(const QUrl &url)>;
    static void setUrlOpener(UrlOpener opener);

    // The parent is the main window: the update link calls its executeUpdateChecked(bool) slot.
    explicit AboutDlg(QWidget *parent = nullptr);

    QString versionText() const;
    QString linkRowText() const;

public slots:
    void handleLinkActivated(const QString &link);

private:
    void initTitleBar();
    void setupContent();
    void onUpdateLinkActivated();

    QWidget *mainWindow_ = nullptr;
    QLabel *versionLabel_ = nullptr;
    QLabel *updateLink_ = nullptr;
    QLabel *linkRow_ = nullptr;
};
