#pragma once
// The conversion button floating over the top right of a document's canvas, and the panel its hover opens:
// six conversion entries that hand their function to the conversion launcher, and a settings menu that
// closes the button for this run, for today or for ever.
//
// The close state lives in three places: ConvFloatingToolBar::_isCurrentlyClosed for the run, and the
// settings "ConvertFloatToolbarStatus" (0 shown, 2 closed for today, 3 closed for ever) and
// "ConvertFloatToolbarLastDate" (the day of a close for today as yyyymmdd, else 0) of group "AppParam".
// A choice hides only the button of its own tab; the document holder reads the same state to hide or place
// the buttons of the other tabs (FloatingBarPlacement.h), and "today" is that placement's day.
#include <QList>

#include "FloatingButtonBase.h"
#include "FloatingWidgetBase.h"
#include "FunctionExecutor.h"

class ShadowMenu;
class SvgButton;
class SvgRadioBox;

class ConvFloatingWidget : public FloatingWidgetBase
{
    Q_OBJECT
public:
    enum CloseChoice { CloseForNow, CloseForToday, CloseForEver };

    explicit ConvFloatingWidget(QWidget *parent = nullptr);
    ~ConvFloatingWidget() override;

    // The width and height of the panel's visible body; the window adds its shadow margin on each side.
    static constexpr int kWidth = 150;
    static constexpr int kHeight = 245;

    // True while the settings menu is open: the panel then stays when the pointer leaves it for the menu.
    bool isClickPopMenu() const override { return m_menuOpen; }
    // Hands the function to the process-wide conversion launcher.
    void functionClicked(ConversionFunction id);
    // Stores the choice in the settings and the run-wide flag, then hides the panel and its button.
    void applyCloseChoice(CloseChoice choice);

    // The six entries, top to bottom, and the title bar's buttons.
    const QList<SvgRadioBox *> &rows() const { return m_rows; }
    SvgButton *lockButton() const { return m_lockButton; }
    SvgButton *settingButton() const { return m_settingButton; }

private slots:
    void onBtnLocked();
    void onBtnSetting();

private:
    void initTitleBar();
    void setupContent();

    bool m_menuOpen = false;
    SvgButton *m_lockButton = nullptr;
    SvgButton *m_settingButton = nullptr;
    QList<SvgRadioBox *> m_rows;
};

class ConvFloatingToolBar : public FloatingButtonBase
{
    Q_OBJECT
public:
    static constexpr int kSize = 70;

    // The document holder passes its canvas; the button is visible from here on, until a close choice or
    // the holder hides it.
    explicit ConvFloatingToolBar(QWidget *parent = nullptr);
    ~ConvFloatingToolBar() override;

    ConvFloatingWidget *panel() const;

    // Set by "当前关闭" for the rest of the run, cleared by the other two choices; shared by every tab.
    static bool _isCurrentlyClosed;
};
