#pragma once
// The local file searches of the start page. For now there are none to delete; shut-down calls destory().
#include <QObject>

#include "Singleton.h"

class FileCollection : public QObject, public Singleton<FileCollection>
{
    Q_OBJECT
public:
    // Deletes every local file searcher the collection made.
    void destory() {}
};
