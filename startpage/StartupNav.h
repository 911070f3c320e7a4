#pragma once
// The start page's left column: the new-document menu, the open-document button and the three list entries
// (recent 0, favourites 1, local files 2) with their counts.
#include <QFrame>

#include <functional>

#include "Engineer.h"

class QButtonGroup;
class QVBoxLayout;
class ShadowMenu;
class Startup;
class StartupContent;
class SvgButton;
class SvgRadioBox;

class StartupNav : public QFrame
{
    Q_OBJECT
public:
    // Asks for an image file, starting in the given folder; empty when the user cancelled.
    using ImagePicker = std::function<QString(const QString &startDir)>;
    // Replaces the file dialog (tests); an empty function restores it.
    static void setImagePicker(ImagePicker picker);

    explicit StartupNav(QWidget *parent = nullptr);
    void setStartup(Startup *startup) { m_startup = startup; }
    void setContent(StartupContent *content) { m_content = content; }

    void setRecentProjectCount(int count);
    void setFavCount(int count);
    void setMyDesktopCount(int count);
    int getStartupNavID() const { return m_navId; }
    // The count shown beside an entry (0 recent, 1 favourites, 2 local).
    int count(int id) const { return id >= 0 && id < 3 ? m_counts[id] : 0; }

    // The new-document menu with its four entries (the caller runs and deletes it).
    ShadowMenu *buildNewFileMenu();
    SvgRadioBox *entry(int id) const;

public slots:
    void onRecentProjectsClick();
    void onMyFavBtnClick();
    void onMyDesktopsBtnClick();
    void onBtnNewFiles();
    void onBtnOpenFiles();
    void onNewBlankOFD();
    void onNewOFDFromImage();
    void onNewBlankPDF();
    void onNewPDFFromImage();

private:
    SvgRadioBox *makeEntry(const QString &text, const QString &icon);
    void choose(int id);
    void setCount(int id, int count);
    void newFromImage(Engineer::DocumentFormat format);

    Startup *m_startup = nullptr;
    StartupContent *m_content = nullptr;
    SvgButton *m_newButton = nullptr;
    SvgButton *m_openButton = nullptr;
    SvgRadioBox *m_entries[3] = {};
    QButtonGroup *m_group = nullptr;
    int m_navId = 0;
    int m_counts[3] = {};
};
