#pragma once
// The frame every tool row of the document toolbar shares: a white strip with one horizontally scrolling
// tool bar whose first item is the pointer-tool area ("手型" hand, "选择" selection), then a split line, then
// the row's own controls. The toolbar and the status bar push the document's state into every row through
// the virtual update operations below.
#include <type_traits>

#include <QList>
#include <QWidget>

#include "SkinStates.h"
#include "SvgButton.h"

class Engineer;
enum class ConversionFunction : int;
class QButtonGroup;
class QHBoxLayout;
class ScrollableToolBar;
class Toolbar;

class ToolContainer : public QWidget
{
    Q_OBJECT
public:
    // The Toolbar the parent is or sits in becomes the row's toolbar (the toolbar makes its rows inside its
    // row stack).
    explicit ToolContainer(QWidget *parent = nullptr);

    void setToolbar(Toolbar *toolbar) { m_toolbar = toolbar; }
    Toolbar *getToolbar() const { return m_toolbar; }
    void setEngineer(const Engineer *engineer) { m_engineer = engineer; }
    const Engineer *getEngineer() const { return m_engineer; }

    // Enables or disables both pointer radios.
    void updateArrowStatus(bool enabled);
    // Appends a 1 x 45 px grey separator to the tool bar.
    void addSplitLine();

    virtual void updateToolbarButtonStatus(bool enabled);
    virtual void updateToolbarCurPageNum(int page);
    virtual void updateToolbarMaxPageNum(int count);
    virtual void updateToolbarScaleRatio(const QString &text);
    virtual void updateToolbarSingleDoublePage(const int &mode);
    virtual void updateToolbarContinuous(bool continuous);
    // 0 checks the hand radio, 1 the selection radio; anything else changes nothing.
    virtual void updatTollbarMouseShape(const int &shape);

    HandSelectionArrowRadio *handRadio() const { return m_btnHand; }
    HandSelectionArrowRadio *selectRadio() const { return m_btnSelect; }
    ScrollableToolBar *toolBar() const { return m_toolBar; }
    // The row's captioned buttons made from its table, in row order (empty for rows built by hand).
    const QList<SvgButton *> &buttons() const { return m_toolButtons; }

    // A button painted from a skin's four pictures, with a fixed size, a tool tip and the pointing hand; radio
    // buttons come checkable. The rows, the status bar and the toolbar make their skinned controls here.
    template <class Button>
    static Button *makeSkinnedButton(const SkinStates &skin, QSize size, const QString &tooltip, QWidget *parent)
    {
        auto *button = new Button(skin.normal, skin.hover, skin.pressed, skin.disabled, parent);
        button->setFixedSize(size);
        button->setToolTip(tooltip);
        button->setCursor(Qt::PointingHandCursor);
        if constexpr (std::is_base_of_v<SvgRadioButton, Button>)
            button->setCheckable(true);
        return button;
    }
    // The caption style of the rows' buttons: #333333, #CCCCCC while disabled.
    static const QString &largeButtonStyle();
    // Asks the process-wide conversion launcher for a function, with no files; the launcher answers with its
    // notice and the result tells nothing.
    static void launchTool(ConversionFunction function);

public slots:
    void onBtnArrowHandClick();
    void onBtnArrowSelClick();

protected:
    // One row entry of a table of captioned buttons: caption (text and tool tip), skin, size and the slot its
    // click calls.
    template <class Row>
    struct ToolButtonSpec
    {
        const char *caption;
        SkinStates skin;
        QSize size;
        void (Row::*slot)();
    };

    // A captioned tool button of this row: icon above its caption (offset 0, 32, centred), caption as text and
    // tool tip, the caption style.
    SvgButton *makeToolButton(const SkinStates &skin, QSize size, const QString &caption);

    // Builds a row's buttons from a table, appends them in table order to the tool bar, packs them to the left
    // with a stretch and connects each click to its slot. They become the row's tool buttons.
    template <class Row>
    void addToolButtons(Row *row, std::initializer_list<ToolButtonSpec<Row>> specs)
    {
        for (const ToolButtonSpec<Row> &spec : specs) {
            SvgButton *button = makeToolButton(spec.skin, spec.size, QString::fromUtf8(spec.caption));
            appendToBar(button);
            connect(button, &QAbstractButton::clicked, row, spec.slot);
            m_toolButtons << button;
        }
        packToTheLeft();
    }
    void setToolButtonsEnabled(bool enabled);
    void appendToBar(QWidget *control);
    // A stretch after the row's controls, so they stay packed at the left of a wide row.
    void packToTheLeft();

    ScrollableToolBar *m_toolBar = nullptr;
    QHBoxLayout *m_mainLayout = nullptr;
    HandSelectionArrowRadio *m_btnHand = nullptr;
    HandSelectionArrowRadio *m_btnSelect = nullptr;
    QButtonGroup *m_arrowGroup = nullptr;
    QWidget *m_cursorArea = nullptr;
    Toolbar *m_toolbar = nullptr;
    const Engineer *m_engineer = nullptr;
    QList<SvgButton *> m_toolButtons;

private:
    void initCursorHandArea();
};
