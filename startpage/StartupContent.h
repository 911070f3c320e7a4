#pragma once
// The right-hand part of the start page: a top bar (search box, display-mode switch, clear-history button),
// four pages each with one list (recent 0, favourites 1, local files 2, search results 3) and the hidden PDF
// tool panel. The lists are filled from the history database and the local file collection.
#include <QFrame>
#include <QVariantMap>

#include <functional>

#include "FileSearcher.h"
#include "HistoryInfo.h"
#include "RecentHistoryItem.h"

class PromptListWidget;
class QListWidget;
class QListWidgetItem;
class QStackedWidget;
class QThread;
class QVBoxLayout;
class ShadowMenu;
class Startup;
class StartupNav;
class StartupSearch;
class SvgButton;
class SvgLineEdit;

class StartupContent : public QFrame
{
    Q_OBJECT
public:
    enum eWidgetListMode : int { eThumbnailMode = 0, eListMode = 1 };

    // Runs a PDF conversion by its id with input and output paths. Installed by the program once the
    // conversion launcher exists; until then the tool tiles do nothing.
    using ConversionLauncher = std::function<void(int id, const QString &input, const QString &output)>;
    static void setConversionLauncher(ConversionLauncher launcher);

    StartupContent(const StartupNav *nav, QWidget *parent);
    ~StartupContent() override;

    void setStartup(Startup *startup) { m_startup = startup; }
    void switchContentByID(long long id);
    void queryRecentHistory();
    void queryDesktopFiles();
    void updateListIconState();
    void updateListCount();
    QWidget *createHeaderWidget();
    static void removeHeaderWidget(QVBoxLayout *layout);

    // The row menu for an item of a list (null when there is none); the caller runs and deletes it.
    ShadowMenu *buildRowMenu(QListWidget *list, QListWidgetItem *item);

    eWidgetListMode displayMode() const { return m_mode; }
    PromptListWidget *list(int pageId) const;  // 0 recent, 1 favourites, 2 local, 3 search
    int currentPage() const;
    SvgLineEdit *searchBox() const { return m_searchEdit; }
    SvgButton *modeButton() const { return m_modeButton; }
    SvgButton *clearButton() const { return m_clearButton; }
    QWidget *toolPanel() const { return m_toolPanel; }

public slots:
    void onUpdateListView(const FileSearcher::SearcherType &type);
    void onSwitchListMode();
    void onClearHistory();
    void customContextMenuRequested(const QPoint &pos);
    void onToolbarClick();
    void onTextSearched(const QString &text);
    void onSearchFinished();
    void onHistoryActivateResult(QListWidgetItem *item);

private:
    void initTopBar();
    void addSeparatorLine(const QString &style);
    QWidget *initPage(PromptListWidget *&list, const QString &emptyText, const QString &style);
    void initToolWidget();
    void initListctrlContextMenu();
    void initSearch();
    void addRow(PromptListWidget *list, const HistoryInfo &info);
    void applyMode(PromptListWidget *list, QVBoxLayout *page);
    void openInMainWindow(const QString &path);

    Startup *m_startup = nullptr;
    QWidget *m_topBar = nullptr;
    QWidget *m_toolPanel = nullptr;
    QWidget *m_pages[4] = {};
    SvgLineEdit *m_searchEdit = nullptr;
    SvgButton *m_modeButton = nullptr;
    SvgButton *m_clearButton = nullptr;
    QVBoxLayout *m_mainLayout = nullptr;
    QStackedWidget *m_stack = nullptr;
    PromptListWidget *m_lists[4] = {};
    int m_currentId = 0;
    eWidgetListMode m_mode = eListMode;
    const StartupNav *m_nav = nullptr;
    QThread *m_searchThread = nullptr;
    StartupSearch *m_search = nullptr;
};
