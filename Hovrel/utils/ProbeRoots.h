#pragma once
// Where the environment probes look: the folders of installed applications and programs, and the
// process table. Tests replace them with temporary folders; the program uses the system's.

#include <QString>
#include <QStringList>

struct ProbeRoots {
    // Folders of desktop entries: $XDG_DATA_HOME/applications (else ~/.local/share/applications), then
    // the "applications" folder of every $XDG_DATA_DIRS entry (else /usr/local/share and /usr/share).
    QStringList applicationDirs;
    // Folder of locally installed programs.
    QString programDir = QStringLiteral("/usr/local/bin");
    // The process table.
    QString procDir = QStringLiteral("/proc");

    static ProbeRoots system();
    // The roots in force (the system's unless a test set others); any thread.
    static ProbeRoots current();
    static void setForTesting(const ProbeRoots &roots);
    static void reset();
};
