/*
 * Builds the left column of the start page and turns its clicks into calls on two partners. The
 * three list entries go through choose, which records the id and switches the page in
 * StartupContent; opening and creating documents goes to the main window reached through
 * m_startup. In the other direction, StartupContent pushes its row counts in through the three
 * count setters. Both partners are set after construction, and a click that needs a missing one
 * does nothing there.
 */
#include "StartupNav.h"

#include <QAction>
#include <QButtonGroup>
#include <QDebug>
#include <QFileDialog>
#include <QVBoxLayout>

#include "Engineer.h"
#include "InstalledHook.h"
#include "ProfileService.h"
#include "Profiles.h"
#include "ShadowMenu.h"
#include "SkinStates.h"
#include "Startup.h"
#include "StartupContent.h"
#include "SvgButton.h"
#include "SvgRadioBox.h"

namespace {
using InstalledPicker = InstalledHook<struct ImagePickerTag, StartupNav::ImagePicker>;

const char kEntryStyle[] =
    "QPushButton{background-color:#F4F6F7;font-family:Microsoft YaHei;font-size:14px;color:#333333;border:none;"
    "padding:5px 10px;}"
    "QPushButton:hover{background-color:#DBE8FF;}"
    "QPushButton:checked{background-color:#FFFFFF;border:1px solid #EEEEEE;}";

// Both large buttons share one size and text position and differ in images, caption and text
// colour. The colour is put into the style sheet through %1.
SvgButton *makeButton(const SkinStates &skin, const QString &caption, const QString &colour, QWidget *parent)
{
    auto *button = new SvgButton(skin.normal, skin.hover, skin.pressed, skin.disabled, parent);
    button->setText(caption);
    button->setStyleSheet(
        QStringLiteral("font-family:Microsoft YaHei;font-size: 14px; color: %1;border: none;").arg(colour));
    button->setTextOffset(118, 0);
    button->setFixedSize(240, 32);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
}  // namespace

// The picker is looked up on each use in newFromImage, so installing one also affects columns that
// already exist.
void StartupNav::setImagePicker(ImagePicker picker)
{
    InstalledPicker::install(std::move(picker));
}

StartupNav::StartupNav(QWidget *parent) : QFrame(parent)
{
    setStyleSheet(QStringLiteral("background-color: #F4F6F7;"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setFixedWidth(300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_newButton = makeButton(skinStates(QStringLiteral(":/Skin/themes/main/btn_new_file")), QStringLiteral("新建文档"), QStringLiteral("#FFFFFF"), this);
    m_openButton =
        makeButton(skinStates(QStringLiteral(":/Skin/themes/main/btn_open_file")), QStringLiteral("打开文档"), QStringLiteral("#2371F3"), this);
    connect(m_newButton, &QPushButton::clicked, this, &StartupNav::onBtnNewFiles);
    connect(m_openButton, &QPushButton::clicked, this, &StartupNav::onBtnOpenFiles);

    m_entries[0] = makeEntry(QStringLiteral("最近项目"), QStringLiteral(":/Skin/themes/main/radio_icon_reproject.svg"));
    m_entries[1] = makeEntry(QStringLiteral("收藏"), QStringLiteral(":/Skin/themes/main/radio_icon_fav.svg"));
    m_entries[2] = makeEntry(QStringLiteral("本地"), QStringLiteral(":/Skin/themes/main/radio_icon_local.svg"));
    // setChecked does not emit clicked, so choose is not run here. The checked entry agrees with
    // the initial m_navId of 0 and with the page StartupContent shows first.
    m_entries[0]->setChecked(true);
    connect(m_entries[0], &QPushButton::clicked, this, &StartupNav::onRecentProjectsClick);
    connect(m_entries[1], &QPushButton::clicked, this, &StartupNav::onMyFavBtnClick);
    connect(m_entries[2], &QPushButton::clicked, this, &StartupNav::onMyDesktopsBtnClick);
    m_group = new QButtonGroup(this);
    // The group only keeps a single entry checked. Which page is shown is decided by the clicked
    // handlers, so a new entry needs both the group and a handler.
    m_group->setExclusive(true);
    for (SvgRadioBox *entry : m_entries)
        m_group->addButton(entry);

    layout->addSpacing(15);
    layout->addWidget(m_newButton, 0, Qt::AlignHCenter);
    layout->addSpacing(15);
    layout->addWidget(m_openButton, 0, Qt::AlignHCenter);
    layout->addSpacing(17);
    for (SvgRadioBox *entry : m_entries)
        layout->addWidget(entry);
    layout->addStretch();
}

// The entry starts with a count of 0, the same as m_counts, until StartupContent reports its rows.
// Its width of 300 equals the fixed width of the column, which has no margins.
SvgRadioBox *StartupNav::makeEntry(const QString &text, const QString &icon)
{
    auto *entry = new SvgRadioBox(this);
    entry->setCenterText(text);
    entry->setSvgIconPath(icon);
    entry->setFixedSize(300, 50);
    entry->setSvgIconOffset(QPoint(30, 0));
    entry->setRightString(QStringLiteral("0"));
    entry->setRightStringColor(QColor(0x99, 0x99, 0x99));
    entry->setRightSpaceWidth(30);
    entry->setCenterTextOffset(53, 0);
    entry->setCursor(Qt::PointingHandCursor);
    entry->setStyleSheet(QLatin1String(kEntryStyle));
    return entry;
}

SvgRadioBox *StartupNav::entry(int id) const
{
    return id >= 0 && id < 3 ? m_entries[id] : nullptr;
}

// id is not checked here, unlike in entry() and count(); the three setters below pass only 0, 1
// and 2. The number is kept in m_counts as well, so count() need not parse the label.
void StartupNav::setCount(int id, int count)
{
    m_counts[id] = count;
    SvgRadioBox *entry = m_entries[id];
    entry->setRightString(QStringLiteral("%1").arg(count));
    entry->setRightStringColor(QColor(0x99, 0x99, 0x99));
}

void StartupNav::setRecentProjectCount(int count) { setCount(0, count); }
void StartupNav::setFavCount(int count) { setCount(1, count); }
void StartupNav::setMyDesktopCount(int count) { setCount(2, count); }

// m_navId is set even without a content widget, because getStartupNavID reports it and the row
// menu depends on it. The ids are the page numbers switchContentByID accepts. Choosing an entry
// while search results are shown also leaves the search page.
void StartupNav::choose(int id)
{
    m_navId = id;
    if (m_content != nullptr)
        m_content->switchContentByID(id);
}

void StartupNav::onRecentProjectsClick() { choose(0); }
void StartupNav::onMyFavBtnClick() { choose(1); }
void StartupNav::onMyDesktopsBtnClick() { choose(2); }

void StartupNav::onBtnOpenFiles()
{
    if (m_startup != nullptr && m_startup->mWnd() != nullptr)
        m_startup->mWnd()->openFileDialog();
}

// The handlers are slots of this object, so the menu itself holds no state and is built anew for
// each click.
ShadowMenu *StartupNav::buildNewFileMenu()
{
    auto *menu = new ShadowMenu(this, false);
    connect(menu->addAction(QIcon(QStringLiteral(":/Skin/themes/menu/menu_icon_item_ofdfromempty.svg")), QStringLiteral("新建空白OFD")),
            &QAction::triggered, this, &StartupNav::onNewBlankOFD);
    connect(menu->addAction(QIcon(QStringLiteral(":/Skin/themes/menu/menu_icon_item_ofdfromimg.svg")), QStringLiteral("从图片新建OFD")),
            &QAction::triggered, this, &StartupNav::onNewOFDFromImage);
    menu->addSeparator();
    connect(menu->addAction(QIcon(QStringLiteral(":/Skin/themes/menu/menu_icon_item_pdffromempty.svg")), QStringLiteral("新建空白PDF")),
            &QAction::triggered, this, &StartupNav::onNewBlankPDF);
    connect(menu->addAction(QIcon(QStringLiteral(":/Skin/themes/menu/menu_icon_item_pdffromimg.svg")), QStringLiteral("从图片新建PDF")),
            &QAction::triggered, this, &StartupNav::onNewPDFFromImage);
    return menu;
}

void StartupNav::onBtnNewFiles()
{
    // The menu is placed by the button that sent the signal; without such a sender there is no
    // position, and the slot returns.
    auto *button = qobject_cast<SvgButton *>(sender());
    if (button == nullptr)
        return;
    ShadowMenu *menu = buildNewFileMenu();
    // Starts from the button's top right corner and moves 20 pixels left and up: for a width of
    // 240 that is the point (220, -20) relative to the button. exec() blocks until the menu
    // closes, so it can be deleted right after.
    menu->exec(button->mapToGlobal(QPoint(button->width(), 0)) - QPoint(20, 20));
    delete menu;
}

void StartupNav::onNewBlankOFD()
{
    if (m_startup != nullptr && m_startup->mWnd() != nullptr)
        m_startup->mWnd()->generateEmptyFile(Engineer::Ofd);
}

void StartupNav::onNewBlankPDF()
{
    if (m_startup != nullptr && m_startup->mWnd() != nullptr)
        m_startup->mWnd()->generateEmptyFile(Engineer::Pdf);
}

void StartupNav::onNewOFDFromImage() { newFromImage(Engineer::Ofd); }
void StartupNav::onNewPDFFromImage() { newFromImage(Engineer::Pdf); }

// Shared by the OFD and PDF entries, which differ only in format. The image is asked for before
// the main window is checked, so the dialog appears even when no window is there to take the file.
void StartupNav::newFromImage(Engineer::DocumentFormat format)
{
    // The stored folder is only read here as the starting point; the folder of the chosen image is
    // not written back.
    const QString dir =
        ProfileService::getInstance()->getValue(profiles::kGroupAppParam, profiles::kFileDialogDir).toString();
    QString path;
    // An empty std::function counts as false, so without an installed picker the normal file
    // dialog is used.
    if (const ImagePicker &picker = InstalledPicker::get())
        path = picker(dir);
    else
        path = QFileDialog::getOpenFileName(nullptr, QStringLiteral("Select an image"), dir,
                                            QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.tif *.tiff *.gif)"));
    // Both ways of asking return an empty path when the user cancels, and then no document is
    // made.
    if (path.isEmpty())
        return;
    qDebug() << "Selected image file path:" << path;
    if (m_startup != nullptr && m_startup->mWnd() != nullptr)
        m_startup->mWnd()->generateImageDocument(format, path);
}
