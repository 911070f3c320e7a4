#pragma once
// Pieces the document dialogs share besides the title row: the look of the navigation buttons on the left
// of the dialogs with several pages, the 90 x 32 caption buttons, and the frame of a dialog with several pages.
#include <QDialog>
#include <QList>
#include <QString>

#include "DraggableWindow.h"

class QButtonGroup;
class QHBoxLayout;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class SvgButton;
class SvgRadioBox;

namespace tools {

// Navigation buttons: grey, light blue under the mouse, white with a thin border when chosen.
extern const char *const kNavButtonStyle;

// A 90 x 32 blue or white skinned button with a centred caption in the given style and a pointing hand.
SvgButton *blueButton(QWidget *parent, const QString &text, const char *style);
SvgButton *whiteButton(QWidget *parent, const QString &text, const char *style);

// The client area of a dialog with several pages: on the left the 120 px navigation panel ("navPanel"), on
// the right the pages and under them the 72 px bottom bar, whose layout already holds a stretch so that the
// caller's buttons sit on the right.
struct PagedLayout {
    QWidget *navPanel = nullptr;
    QStackedWidget *stack = nullptr;
    QHBoxLayout *bottomBar = nullptr;
};
PagedLayout buildPagedLayout(QWidget *client, QVBoxLayout *clientLayout);

// A 120 x 40 checkable navigation button with the centred text.
SvgRadioBox *navButton(QWidget *navPanel, const QString &text, const char *objectName);

// The navigation panel's content: one navigation button per entry, top to bottom above a stretch, in one
// exclusive group (owned by the panel) with the first button checked.
struct NavEntry {
    QString text;
    const char *objectName;
};
struct NavButtons {
    QButtonGroup *group = nullptr;
    QList<SvgRadioBox *> buttons;  // in the entries' order
};
NavButtons buildNavButtons(QWidget *navPanel, const QList<NavEntry> &entries);

// Gives the stack `count` empty pages, each filled by its dialog, and shows the first.
void addEmptyPages(QStackedWidget *stack, int count);

// A dialog with several pages (the preferences, the document properties): a white frame under a grey 30 px
// title row with the logo, the title and a close button that closes it; the paged layout with one navigation
// button per entry (choosing one shows the page of its place) and `pageCount` empty pages that the dialog
// fills; in the bottom bar the blue "保存" button, which the dialog connects, and with `withCancel` the white
// "取消" button, which closes the dialog.
class PagedDialog : public UiCtrl::DraggableWindow<QDialog> {
    Q_OBJECT
public:
    int currentPage() const;
    SvgButton *saveButton() const { return saveButton_; }
    SvgButton *closeButton() const { return closeButton_; }

protected:
    PagedDialog(const QString &title, const QList<NavEntry> &entries, int pageCount, bool withCancel,
                QWidget *parent);

    QWidget *page(int index) const;
    void showPage(int index);

private:
    QStackedWidget *stack_ = nullptr;
    SvgButton *saveButton_ = nullptr;
    SvgButton *closeButton_ = nullptr;
};

}  // namespace tools
