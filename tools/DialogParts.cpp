/*
 * Builds the skinned buttons and the paged frame that PagedDialog puts together. Its constructor
 * makes the title row, then the navigation panel, page stack and bottom bar, and last the
 * navigation buttons and the empty pages. Buttons and pages are tied by position alone: button i
 * shows page i of the stack. A derived dialog fills the pages through page() and connects the save
 * button itself.
 */
#include "DialogParts.h"

#include "DialogTitleRow.h"
#include "SkinStates.h"
#include "SvgButton.h"
#include "SvgRadioBox.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tools {

const char *const kNavButtonStyle =
    "QPushButton { text-align: center; font-family: Microsoft YaHei; font-size: 12px; background: #F4F6F7; "
    "color: #333333; border: none; padding: 5px 10px; }"
    "QPushButton::hover { background: #DBE8FF; color: #333333; }"
    "QPushButton::checked { background: #FFFFFF; color: #333333; border: 1px solid #EEEEEE; }";

namespace {

// A 90 x 32 button in the skin's colour.
SvgButton *captionButton(QWidget *parent, const SkinStates &skins, const QString &text, const char *style)
{
    auto *button = new SvgButton(skins.normal, skins.hover, skins.pressed, skins.disabled, parent);
    button->setText(text);
    button->setFixedSize(90, 32);
    button->setStyleSheet(style);
    button->setCursor(Qt::PointingHandCursor);
    button->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return button;
}

}  // namespace

// The skin is named by one base path, from which skinStates() gives the pictures for the four
// button states.
SvgButton *blueButton(QWidget *parent, const QString &text, const char *style)
{
    return captionButton(parent, skinStates(":/Skin/themes/comm/btn_blue_90x32"), text, style);
}

SvgButton *whiteButton(QWidget *parent, const QString &text, const char *style)
{
    return captionButton(parent, skinStates(":/Skin/themes/comm/btn_white_90x32"), text, style);
}

PagedLayout buildPagedLayout(QWidget *client, QVBoxLayout *clientLayout)
{
    PagedLayout parts;
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);
    // Made without a parent; addLayout() below hands it to the client layout, which then owns it.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    clientLayout->addLayout(row);

    parts.navPanel = new QWidget(client);
    parts.navPanel->setObjectName("navPanel");
    parts.navPanel->setFixedWidth(120);
    parts.navPanel->setStyleSheet("background-color: #F0F4F7;");
    row->addWidget(parts.navPanel);

    auto *column = new QWidget(client);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    parts.stack = new QStackedWidget(column);
    parts.stack->setStyleSheet("background-color: #FFFFFF;");
    columnLayout->addWidget(parts.stack);
    auto *bottom = new QWidget(column);
    bottom->setFixedHeight(72);
    parts.bottomBar = new QHBoxLayout(bottom);
    // The bar is 72 high, so margins of 20 above and below leave 32, just the height of a caption
    // button.
    parts.bottomBar->setContentsMargins(2, 20, 2, 20);
    parts.bottomBar->addStretch();
    columnLayout->addWidget(bottom);
    row->addWidget(column);
    return parts;
}

SvgRadioBox *navButton(QWidget *navPanel, const QString &text, const char *objectName)
{
    auto *button = new SvgRadioBox(navPanel);
    button->setObjectName(objectName);
    button->setCenterText(text);
    button->setFixedSize(120, 40);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(kNavButtonStyle);
    return button;
}

// The panel must not have a layout yet, since this installs one. The group gives the buttons ids
// of its own, so callers go by the position in `buttons`, not by id.
NavButtons buildNavButtons(QWidget *navPanel, const QList<NavEntry> &entries)
{
    NavButtons nav;
    auto *layout = new QVBoxLayout(navPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    nav.group = new QButtonGroup(navPanel);
    nav.group->setExclusive(true);
    for (const NavEntry &entry : entries) {
        SvgRadioBox *button = navButton(navPanel, entry.text, entry.objectName);
        nav.group->addButton(button);
        layout->addWidget(button);
        nav.buttons << button;
    }
    // An exclusive group doesn't check a button by itself. With no entries there is no first
    // button to check.
    if (!nav.buttons.isEmpty())
        nav.buttons.first()->setChecked(true);
    layout->addStretch();
    return nav;
}

void addEmptyPages(QStackedWidget *stack, int count)
{
    for (int i = 0; i < count; ++i)
        stack->addWidget(new QWidget(stack));
    stack->setCurrentIndex(0);
}

// The number of entries and `pageCount` are not compared. With four entries and three pages, a
// click on the fourth would check its button but leave the old page showing, as the stack ignores
// an index out of range.
PagedDialog::PagedDialog(const QString &title, const QList<NavEntry> &entries, int pageCount, bool withCancel,
                         QWidget *parent)
    : UiCtrl::DraggableWindow<QDialog>(10, parent, true)
{
    m_rootWidget->setStyleSheet("#rootWidget { background-color: #FFFFFF}");
    m_titleBar->setStyleSheet("#titleBar { background-color: #F4F4F4; }");
    m_titleBar->setFixedHeight(30);
    m_clientWidget->setStyleSheet("#clientWidget { background-color: #FFFFFF; }");
    closeButton_ = buildDialogTitleRow(m_titleBar, title, ":/Skin/themes/logo_60.svg").closeButton;
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::close);

    const PagedLayout parts = buildPagedLayout(m_clientWidget, m_clientLayout);
    stack_ = parts.stack;
    // The layout's parent widget is the bottom bar itself, which PagedLayout doesn't carry; the
    // buttons need it as their parent.
    QWidget *bottom = parts.bottomBar->parentWidget();
    saveButton_ = blueButton(bottom, "保存", "font-family:Microsoft YaHei;font-size: 12px; color: #FFFFFF;");
    parts.bottomBar->addWidget(saveButton_);
    parts.bottomBar->addSpacing(10);
    if (withCancel) {
        SvgButton *cancel = whiteButton(bottom, "取消", "font-family:Microsoft YaHei;font-size: 12px; color: #666666;");
        connect(cancel, &QPushButton::clicked, this, &QDialog::close);
        parts.bottomBar->addWidget(cancel);
        parts.bottomBar->addSpacing(10);
    }

    const NavButtons nav = buildNavButtons(parts.navPanel, entries);
    // The index is captured by value, and the pages may be added afterwards because it is used
    // only at a click.
    for (int i = 0; i < nav.buttons.size(); ++i)
        connect(nav.buttons[i], &QPushButton::clicked, this, [this, i] { showPage(i); });
    addEmptyPages(stack_, pageCount);
}

// Gives -1 while the stack has no pages.
int PagedDialog::currentPage() const
{
    return stack_->currentIndex();
}

// Null for an index outside the stack.
QWidget *PagedDialog::page(int index) const
{
    return stack_->widget(index);
}

// Switches the stack only. A call from code leaves the checked navigation button as it was, so the
// two can differ until the next click.
void PagedDialog::showPage(int index)
{
    stack_->setCurrentIndex(index);
}

}  // namespace tools
