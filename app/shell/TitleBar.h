#pragma once
// The blue strip along the top of the main window: logo and product name, the document tab strip, the
// group QR button, the online-service button, the user button and the window buttons. It relays the strip's
// and the buttons' clicks to the main window and offers the tab registry its tab operations.
#include <QFrame>
#include <QIcon>

#include "FloatingButtonBase.h"
#include "FloatingWidgetBase.h"

class CustomTabCtrl;
class MainWindow;
class QHBoxLayout;
class QStackedWidget;
class SvgButton;
class UserFaceButton;
struct TabInfo;

// The hover popup with the users' chat-group QR code (a neutral placeholder picture here).
class QQGroupQRCodeFloatingWidget : public FloatingWidgetBase
{
    Q_OBJECT
public:
    explicit QQGroupQRCodeFloatingWidget(QWidget *parent = nullptr);
};

// The small title-bar button that shows the QR popup centred under itself while hovered.
class QQGroupQRCodeFloatingButton : public FloatingButtonBase
{
    Q_OBJECT
public:
    explicit QQGroupQRCodeFloatingButton(QWidget *parent = nullptr);
    void onMovePopupPostion(QEvent *event) override;
};

class TitleBar : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kHeight = 34;

    // `parent` is the main window (the clicks go to its slots); any other parent gives a bar without them.
    explicit TitleBar(QWidget *parent = nullptr);
    ~TitleBar() override;

    void setStackedWidget(QStackedWidget *stack);
    int addTab(int index, const QString &title, QWidget *page, const QIcon &icon, TabInfo *info);
    void updateTab(int index, const QString &title);
    void selectedTab(int index);
    // A null record leaves the tab's record as it is.
    void setTabData(int index, TabInfo *info);
    // The tab's record; null for a tab without one and for an index without a tab.
    TabInfo *getTabInfo(int index) const;
    int getCurSel() const;
    int getIndex(QWidget *page);
    int tabCount() const;
    // Logged in: the avatar button; logged out: the "登录" button with the default avatar.
    void updateLoginStatus(bool loggedIn);
    void setOriginalAvatarPath(const QString &path, const int &radius);

    CustomTabCtrl *tabCtrl() const { return m_tabCtrl; }
    UserFaceButton *userButton() const { return m_userButton; }
    SvgButton *onlineButton() const { return m_onlineButton; }
    SvgButton *minButton() const { return m_minButton; }
    SvgButton *maxButton() const { return m_maxButton; }
    SvgButton *closeButton() const { return m_closeButton; }
    QQGroupQRCodeFloatingButton *groupButton() const { return m_groupButton; }

signals:
    // The user dragged a tab to another position.
    void tabMoved(int from, int to);

public slots:
    void onClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setMaximizeLook(bool showRestore);
    void fitPiecesTo(int width);

    QWidget *m_logoWidget;
    QWidget *m_caption;
    int m_logoFullWidth = 0;
    int m_logoOnlyWidth = 0;
    CustomTabCtrl *m_tabCtrl;
    UserFaceButton *m_userButton;
    SvgButton *m_minButton;
    SvgButton *m_maxButton;
    SvgButton *m_closeButton;
    SvgButton *m_onlineButton;
    QQGroupQRCodeFloatingButton *m_groupButton;
    QHBoxLayout *m_mainLayout;
    QWidget *m_rightWidget;
    MainWindow *m_mainWindow;
};
