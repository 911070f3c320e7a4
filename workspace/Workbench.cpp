#include "Workbench.h"

#include <QVBoxLayout>

#include "Toolbar.h"

HolderWidget::HolderWidget(MainWindow *mainWindow, QWidget *parent)
    : QWidget(parent), m_mainWindow(mainWindow), m_workbench(qobject_cast<Workbench *>(parent))
{
}

DocumentHolderWidget::DocumentHolderWidget(MainWindow *mainWindow, QWidget *parent)
    : HolderWidget(mainWindow, parent)
{
    setStyleSheet(QStringLiteral("background:#F3F5F8;"));
    setAutoFillBackground(true);
}

Workbench::Workbench(QWidget *parent)
    : QWidget(parent)
    // Nothing here calls the main window yet; the workbench that does links the shell and keeps its parent.
    , m_mainWindow(nullptr)
    , m_toolbar(new Toolbar(this))
    , m_docHolder(new DocumentHolderWidget(m_mainWindow, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_docHolder, 1);
}

Workbench::~Workbench() = default;

bool Workbench::openDocument(const QString &path)
{
    return m_toolbar->openDocument(path);
}

bool Workbench::generateDocument(const QString &path)
{
    return m_toolbar->generateDocument(path);
}

bool Workbench::generateImageDocument(const QString &path, const QString &imagePath)
{
    return m_toolbar->generateImageDocument(path, imagePath);
}
