#pragma once

#include <QMenu>

// The program's styled context and drop-down menu: plain (white with a thin border, the window system's
// own shadow) or shadowed (frameless, translucent, drawing its own soft shadow in a 20-pixel margin).
class ShadowMenu : public QMenu
{
    Q_OBJECT
public:
    explicit ShadowMenu(QWidget *parent = nullptr, bool plainStyle = false);
    // A titled menu; it takes the shadowed style, like the context menus it would sit beside.
    ShadowMenu(const QString &title, QWidget *parent = nullptr);
    ~ShadowMenu() override;

    bool isPlainStyle() const { return m_plainStyle; }

private:
    void initMenuStyle();

    bool m_plainStyle;
};
