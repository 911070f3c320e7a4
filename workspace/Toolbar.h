#pragma once
// The band at the top of a document tab. For now only the entry points the main window calls; they load
// nothing and report failure.
#include <QWidget>

class Toolbar : public QWidget
{
    Q_OBJECT
public:
    explicit Toolbar(QWidget *parent = nullptr);
    bool openDocument(const QString &path);
    bool generateDocument(const QString &path);
    bool generateImageDocument(const QString &path, const QString &imagePath);
};
