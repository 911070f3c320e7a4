#pragma once

#include <QVBoxLayout>
#include <QWidget>

#include "FramelessDraggableWindow.h"
#include "ShadowWidget.h"

namespace UiCtrl {

// Whether translucent pixels of a top-level window can show. Under X11 without a compositing manager (a
// bare Xvfb, some light desktops) they show black, so the frame then draws no shadow and no transparent
// margin. Other platforms, offscreen included, always can.
bool translucentWindowsShow();

// The frame of every dialog, message box and popup of the program: a frameless tool window whose shadow
// widget (the shadow margin wide) holds the white root widget "rootWidget", and in it an optional title bar
// "titleBar" above the client widget "clientWidget". A derived window styles these by object name, builds
// its title row on m_titleBar and adds its content to m_clientLayout. Dragging the bare title bar moves the
// window; the whole tree belongs to the window.
template <typename T>
class DraggableWindow : public FramelessDraggableWindow<T>
{
public:
    explicit DraggableWindow(int shadowMargin, QWidget *parent = nullptr, bool hasTitleBar = true)
        : FramelessDraggableWindow<T>(true, parent, true)
        , m_shadowMargin(shadowMargin)
        , m_hasTitleBar(hasTitleBar)
    {
        this->setWindowFlags(this->windowFlags() | Qt::Tool);
        const bool shadowShows = translucentWindowsShow();
        if (!shadowShows)
            this->setAttribute(Qt::WA_TranslucentBackground, false);

        m_outerLayout = new QVBoxLayout(this);
        m_outerLayout->setContentsMargins(0, 0, 0, 0);
        m_outerLayout->setSpacing(10);

        m_shadowWidget = new ShadowWidget(shadowMargin, this);
        m_outerLayout->addWidget(m_shadowWidget);
        const int margin = shadowShows ? shadowMargin : 0;
        m_shadowWidget->setContentsMargins(margin, margin, margin, margin);
        m_shadowWidget->setShadowVisible(shadowShows);
        m_shadowWidget->setAutoFillBackground(true);
        auto *shadowLayout = new QVBoxLayout(m_shadowWidget);
        shadowLayout->setContentsMargins(0, 0, 0, 0);
        shadowLayout->setSpacing(0);

        m_rootWidget = new QWidget(m_shadowWidget);
        m_rootWidget->setObjectName(QStringLiteral("rootWidget"));
        shadowLayout->addWidget(m_rootWidget);
        m_rootLayout = new QVBoxLayout(m_rootWidget);
        m_rootLayout->setContentsMargins(0, 0, 0, 0);
        m_rootLayout->setSpacing(0);

        if (m_hasTitleBar) {
            m_titleBar = new QWidget(m_rootWidget);
            m_titleBar->setObjectName(QStringLiteral("titleBar"));
            m_rootLayout->addWidget(m_titleBar);
        }
        m_clientWidget = new QWidget(m_rootWidget);
        m_clientWidget->setObjectName(QStringLiteral("clientWidget"));
        m_rootLayout->addWidget(m_clientWidget);
        m_clientLayout = new QVBoxLayout();
        m_clientWidget->setLayout(m_clientLayout);

        if (m_hasTitleBar && this->m_frameless)
            this->m_titleWidgets = {m_titleBar};
    }

protected:
    QVBoxLayout *m_outerLayout = nullptr;
    int m_shadowMargin;
    bool m_hasTitleBar;
    ShadowWidget *m_shadowWidget = nullptr;
    QVBoxLayout *m_rootLayout = nullptr;
    QWidget *m_titleBar = nullptr;
    QWidget *m_clientWidget = nullptr;
    QVBoxLayout *m_clientLayout = nullptr;
    QWidget *m_rootWidget = nullptr;
};

}  // namespace UiCtrl
