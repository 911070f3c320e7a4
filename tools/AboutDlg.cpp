/*
 * Lays out the about dialog at fixed places and decides what a click on its links does. The
 * constructor fills the title bar, then the client area, where the site setting is turned into the
 * link row. A click on that row reaches handleLinkActivated() as the anchor's href, which is
 * either one of two "#" markers or a web address; whatever it opens goes through openUrl(). The
 * update link takes another path and calls a slot of the main window.
 */
#include "AboutDlg.h"

#include <algorithm>

#include "AppRegisterInfo.h"
#include "DialogTitleRow.h"
#include "InstalledHook.h"
#include "ProfileService.h"
#include "SiteSetting.h"
#include "SvgButton.h"
#include "SvgLabel.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>

const char *const AboutDlg::kProductSiteKey = "ProductSiteUrl";

namespace {

const char *const kTextStyle = "font-family: Microsoft YaHei;font-size: 14px; color: #333333;";
// A marker, not an address: handleLinkActivated() compares it as a whole string, so the anchor and
// the comparison must use the same constant.
const char *const kLicensesTarget = "#licenses";
// The target of the site's links while no site is set: a click says so instead of opening nothing.
const char *const kSiteUnsetTarget = "#site-unset";

using InstalledOpener = InstalledHook<struct UrlOpenerTag, AboutDlg::UrlOpener>;

// Asks the hook at each call, so an opener installed while a dialog is open serves its next click.
// An empty function tests false and falls through to the desktop.
bool openUrl(const QUrl &url)
{
    if (const AboutDlg::UrlOpener &opener = InstalledOpener::get())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

}  // namespace

void AboutDlg::registerSettings()
{
    ProfileService::getInstance()->registerDefault(profiles::kGroupAppParam, kProductSiteKey, QString());
}

void AboutDlg::setUrlOpener(UrlOpener opener)
{
    InstalledOpener::install(std::move(opener));
}

AboutDlg::AboutDlg(QWidget *parent) : UiCtrl::DraggableWindow<QDialog>(10, parent, true), mainWindow_(parent)
{
    setObjectName("AboutDlg");
    setFixedSize(560, 420);
    setStyleSheet("font-family: 'Microsoft YaHei';");
    m_rootWidget->setStyleSheet("#rootWidget {    background-image: url(:/Skin/themes/about/bg.svg);}");
    m_titleBar->setStyleSheet("#titleBar { background-color: transparent; }");
    m_titleBar->setFixedHeight(30);
    m_clientWidget->setStyleSheet("#clientWidget { background-color: transparent; }");
    initTitleBar();
    setupContent();
}

void AboutDlg::initTitleBar()
{
    auto *layout = new QHBoxLayout(m_titleBar);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(8);
    auto *logo = new SvgLabel(":/Skin/themes/logo_60.svg", m_titleBar);
    logo->setFixedSize(16, 16);
    auto *title = new QLabel("关于", m_titleBar);
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setStyleSheet(kDialogTitleStyle);
    SvgButton *close = makeDialogCloseButton(m_titleBar);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(logo);
    layout->addWidget(title);
    layout->addStretch();
    layout->addWidget(close);
}

void AboutDlg::setupContent()
{
    const auto interaction = Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard;

    auto *logo = new SvgLabel(":/Skin/themes/logo_60.svg", m_clientWidget);
    logo->setGeometry(30, 24, 60, 60);

    auto *product = new QLabel("Marvane OFD", m_clientWidget);
    product->setGeometry(100, 27, 99, 32);
    product->setStyleSheet("font-family: Microsoft YaHei;font-size: 24px; color: #333333;");

    versionLabel_ = new QLabel("版本:" + AppRegisterInfo::kAppVersion, m_clientWidget);
    versionLabel_->setGeometry(100, 62, 177, 20);
    versionLabel_->setStyleSheet("font-size: 12px; color: #666666;");

    updateLink_ = new QLabel("<a href='#'>检查更新</a>", m_clientWidget);
    updateLink_->setObjectName("updateLink");
    updateLink_->setGeometry(300, 62, 56, 20);
    updateLink_->setStyleSheet("font-size: 12px; color: blue;");
    updateLink_->setTextFormat(Qt::RichText);
    updateLink_->setTextInteractionFlags(interaction);
    // With this off, QLabel emits linkActivated instead of opening the target itself. The handler
    // never reads the "#" target.
    updateLink_->setOpenExternalLinks(false);
    connect(updateLink_, &QLabel::linkActivated, updateLink_, [this] { onUpdateLinkActivated(); });

    auto *description = new QLabel(
        "OFD（Open Financial Document）即开放版式文档，是我国自主研发的版式文档格式标准，Marvane "
        "OFD在OFD、PDF领域深耕多年，使用国产自研PDF引擎和自主研发OFD引擎，功能覆盖您的文档办公需求，为您提供文件"
        "管理、阅读、编辑、等文档服务。我们团队将持续努力，为用户提供更高效的使用体验。",
        m_clientWidget);
    description->setGeometry(30, 135, 499, 96);
    description->setWordWrap(true);
    description->setStyleSheet(kTextStyle);

    // Read once while the dialog is built: a later change of the setting shows only in the next
    // dialog.
    const QString site = httpsSiteSetting(kProductSiteKey);
    // Both texts go in with one arg() call, so a percent sequence inside the address, such as %2F,
    // is not taken for the second place marker.
    auto anchor = [](const QString &href, const QString &caption) {
        return QString("<a href='%1'>%2</a>").arg(href.toHtmlEscaped(), caption);
    };
    // The path brings the slash that joins it to the site; without a site all three page links
    // carry the marker instead.
    auto page = [&site](const QString &path) { return site.isEmpty() ? QString(kSiteUnsetTarget) : site + path; };
    const QStringList anchors = {anchor(page("/"), "官网"), anchor(page("/agree.html"), "许可协议"),
                                 anchor(page("/privacy.html"), "隐私政策"),
                                 anchor(kLicensesTarget, "第三方模块版权信息")};
    linkRow_ = new QLabel("更多详细信息请访问 : " + anchors.join("  |  "), m_clientWidget);
    linkRow_->setObjectName("linkRow");
    linkRow_->setGeometry(30, 268, 412, 24);
    linkRow_->setTextFormat(Qt::RichText);
    linkRow_->setTextInteractionFlags(interaction);
    linkRow_->setOpenExternalLinks(false);
    linkRow_->setStyleSheet(kTextStyle);
    connect(linkRow_, &QLabel::linkActivated, this, &AboutDlg::handleLinkActivated);

    auto *copyright = new QLabel("Copyright © 2024 Marvane OFD. All rights reserved.", m_clientWidget);
    copyright->setGeometry(30, 298, 350, 24);
    copyright->setStyleSheet(kTextStyle);

    // The places above were measured for narrower fonts: a line wider than its place gets the room it needs
    // (the dialog has that room to the right of each of them).
    for (QLabel *label : {product, versionLabel_, updateLink_, linkRow_, copyright}) {
        // The style sheet's font counts in sizeHint() only once the label is polished, so this
        // comes first. The width can only grow: the link row keeps its 412 for a hint of 380 and
        // becomes 450 for a hint of 450. The description is left out because it wraps.
        label->ensurePolished();
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    }
}

// The slot is called by its name, so renaming it in the main window still compiles and fails only
// at the click. Without a parent the click does nothing.
void AboutDlg::onUpdateLinkActivated()
{
    // The main window runs the check in the background and answers with the update dialog or a message.
    if (mainWindow_)
        QMetaObject::invokeMethod(mainWindow_, "executeUpdateChecked", Qt::DirectConnection, Q_ARG(bool, true));
}

void AboutDlg::handleLinkActivated(const QString &link)
{
    // The markers are sorted out first: read as a URL they have no scheme, and the check at the
    // end would drop them.
    if (link == kLicensesTarget) {
        openUrl(QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/third_party_licenses.txt"));
        return;
    }
    if (link == kSiteUnsetTarget) {
        showSiteNotConfigured(this, QStringLiteral("产品网站"), kProductSiteKey);
        return;
    }
    // Only the site's https pages are offered.
    const QUrl url(link, QUrl::TolerantMode);
    // QUrl lowers the scheme, so HTTPS in capitals passes too; another scheme or a missing host is
    // ignored without a message.
    if (url.scheme() == "https" && !url.host().isEmpty())
        openUrl(url);
}

QString AboutDlg::versionText() const
{
    return versionLabel_->text();
}

// Returns the label's rich text with its anchors and href targets, not the plain text the user
// sees.
QString AboutDlg::linkRowText() const
{
    return linkRow_->text();
}
