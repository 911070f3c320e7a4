#pragma once
// The frame every side panel shares: a 40 px top bar with the panel's title at the left and its buttons at
// the right, the close button last, a thin separator below it, then the panel's content. The close button
// emits closeSiderbar, on which the panel column hides itself.
//
//   class ThumbnailBar : public PanelFrame {
//       ThumbnailBar(QWidget *parent) : PanelFrame(QStringLiteral("缩略图"), 60, parent)
//       {
//           m_view = new PromptListView(this);
//           setEmptyPrompt(m_view, QStringLiteral(":/Skin/themes/siderbar/empty/icon_no_thumbs.svg"),
//                          QStringLiteral("暂未缩略图"));
//           addContentView(m_view);
//       }
//   };

#include "ContBar.h"

class QHBoxLayout;
class QLabel;

class PanelFrame : public ContBar {
    Q_OBJECT
public:
    // A title minimum width of 0 leaves the title's width free.
    PanelFrame(const QString &title, int titleMinimumWidth, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_titleLabel; }
    SvgButton *closeButton() const { return m_btnClose; }
    QVBoxLayout *panelLayout() const { return m_mainLayout; }

    // Adds a button to the top bar, left of the close button (in the order of the calls).
    void addTopBarButton(QWidget *button);
    // Adds the panel's one view between two 1-pixel spacings, below the top bar.
    void addContentView(QWidget *view);

    // The picture and text a prompt view shows while it is empty (PromptListView, PromptTableView, ...).
    template <typename View>
    static void setEmptyPrompt(View *view, const QString &image, const QString &text)
    {
        view->setPromptImage(image);
        view->setPromptText(text);
    }

private:
    QLabel *m_titleLabel = nullptr;
    QHBoxLayout *m_buttonLayout = nullptr;
};
