#pragma once
// The search panel: a search row (text, previous, next, search), a replace row that stays disabled (a
// reader edits no text), the whole-word and case boxes, and the table of hits (one-based page, context with
// the searched words in bold). A search runs on the panel's own thread through a SearchBus; the progress tip
// over the panel's window follows it. Activating a hit moves the canvas to the hit's page.

#include <QPointer>

#include "PanelFrame.h"

class QCheckBox;
class QLineEdit;
class QModelIndex;
class QThread;
class PromptTableView;
class SearchBus;
class SearchHighlightingDelegate;
class SearchProgressTips;
class TextSearchResultsModel;

class SearchBar : public PanelFrame {
    Q_OBJECT
public:
    explicit SearchBar(QWidget *parent = nullptr);
    // Stops a running search; it is asked to stop and not waited for.
    ~SearchBar() override;

    // Puts the text into the search edit and searches for it (a search started elsewhere, such as the
    // toolbar's search entry).
    void searchContext(const QString &text);
    // Starts a search for the text in the canvas's document. Nothing happens while a search runs, for an
    // empty text or one of white space only, or without an open document.
    void startSearch(const QString &text);
    bool isSearching() const;

    PromptTableView *resultsView() const { return m_resultsView; }
    TextSearchResultsModel *resultsModel() const { return m_resultsModel; }
    SearchHighlightingDelegate *highlightingDelegate() const { return m_highlightingDelegate; }
    QLineEdit *searchEdit() const { return m_searchEdit; }
    QCheckBox *wholeWordBox() const { return m_wholeWordBox; }
    QCheckBox *caseBox() const { return m_caseBox; }
    SvgButton *previousButton() const { return m_btnPrev; }
    SvgButton *nextButton() const { return m_btnNext; }
    SvgButton *searchButton() const { return m_btnSearch; }
    QWidget *replaceRow() const { return m_replaceRow; }

public slots:
    void activateResult(const QModelIndex &index);
    // Stops the search at once: a search under way is aborted and left to end on its own thread (never waited
    // for, wherever it is), the thread of one that has ended stops, the tip hides.
    void cancel();
    void clear();
    void selectSearchText();
    void onClearSearchClicked();
    void onSearchTextClicked();
    void onSearchPrevClicked();
    void OnSearchNextClicked();
    // The one-based page the next search starts from.
    void setStartPage(int no);
    void start();

signals:
    // The search thread has stopped: the search finished, was stopped, or was refused.
    void searchEnded();

private:
    QWidget *buildSearchContainer();
    void buildResultsView();
    void stopThread();
    void makeWorker();
    void hideTips();

    PromptTableView *m_resultsView = nullptr;
    QWidget *m_searchContainer = nullptr;
    SearchHighlightingDelegate *m_highlightingDelegate = nullptr;
    TextSearchResultsModel *m_resultsModel = nullptr;
    SearchBus *m_worker = nullptr;  // no parent: lives on the search thread, deleted by the panel
    QThread *m_searchThread = nullptr;
    QPointer<SearchProgressTips> m_tips;  // the tip of the window the last search started in
    QLineEdit *m_searchEdit = nullptr;
    SvgButton *m_btnPrev = nullptr;
    SvgButton *m_btnNext = nullptr;
    SvgButton *m_btnSearch = nullptr;
    QLineEdit *m_replaceEdit = nullptr;
    SvgButton *m_btnReplaceAll = nullptr;
    SvgButton *m_btnReplace = nullptr;
    QWidget *m_replaceRow = nullptr;
    int startPage = 0;
    QCheckBox *m_wholeWordBox = nullptr;
    QCheckBox *m_caseBox = nullptr;
};
