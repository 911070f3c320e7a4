/*
 * Stacks an image label above a text label on a hidden child widget of the view, and shows or
 * hides that widget by the row count the view passes in while painting.
 */
#include "PromptOverlay.h"

#include <QAbstractScrollArea>
#include <QDebug>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

PromptOverlay::PromptOverlay(QAbstractScrollArea *view)
    : m_view(view), m_imageLabel(new QLabel), m_textLabel(new QLabel), m_overlay(new QWidget(view)),
      m_layout(new QVBoxLayout(m_overlay))
{
    m_overlay->setObjectName(QStringLiteral("promptOverlay"));
    m_imageLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setStyleSheet(
        QStringLiteral("font-family:Microsoft YaHei;font-size: 12px; color: #999999;border: none;"));
    // The labels start without a parent; the overlay's layout makes them its children, so they die
    // with it.
    m_layout->addWidget(m_imageLabel);
    m_layout->addWidget(m_textLabel);
    m_layout->setAlignment(Qt::AlignCenter);
    m_overlay->hide();
}

void PromptOverlay::setImage(const QString &path)
{
    const QPixmap pixmap(path);
    if (pixmap.isNull()) {
        qDebug() << "Failed to load image from path: " << path;
        return;
    }
    m_imageLabel->setPixmap(pixmap);
}

void PromptOverlay::setText(const QString &text)
{
    m_textLabel->setText(text);
    m_textLabel->update();
}

bool PromptOverlay::coverWhenEmpty(int rows)
{
    if (rows > 0) {
        m_overlay->hide();
        return false;
    }
    // Measured again at each empty paint, so the overlay follows the view's size.
    m_overlay->setGeometry(0, 0, m_view->width(), m_view->height());
    m_overlay->show();
    return true;
}
