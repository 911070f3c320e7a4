#include "SealPropertyDlg.h"

#include "SealFindingText.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {

const char *const kPageButtonStyle =
    "QPushButton { font-family: Microsoft YaHei; font-size: 12px; padding: 6px 15px; border-radius: 15px; "
    "margin-right: 10px; min-width: 70px; outline: none; background-color: #FFFFFF; color: #333333; "
    "border: 1px solid #237ef3; }"
    "QPushButton:checked { background-color: #237ef3; color: #FFFFFF; border: 1px solid #237ef3; }"
    "QPushButton:!checked:hover { background-color: #F0F8FF; }";

// What the picture area says for a seal without a picture (or one no image reader takes).
const char *const kNoPicture = "暂无印章图片";

const FieldTableStyle kTableStyle{"border: 1px solid #DCDCDC", false};

}  // namespace

// Carries a seal picture made on a pool thread back to the GUI thread. It lives on the GUI thread and only
// the drawing task deletes it, after its last signal, so the task never reaches a dialog that has closed:
// the dialog's connection simply ends with the dialog.
class SealPictureDelivery : public QObject {
    Q_OBJECT
signals:
    void made(const QImage &picture);
};

SealPropertyDlg::SealPropertyDlg(const ofd::SignatureStatusInfo &record, QWidget *parent)
    : SealDialog(QSize(530, 420), parent), m_record(record)
{
    buildTitleRow(QStringLiteral("印章属性"));
    setupContent();
}

SealPropertyDlg::~SealPropertyDlg()
{
    // The dialog goes before its picture is drawn (closed, or the program quits): the drawing stops at its
    // next look, so that nothing outlives the dialog for long.
    if (m_pictureDrawing)
        m_pictureDrawing->abort();
}

void SealPropertyDlg::setupContent()
{
    using namespace sealtext;
    auto *content = new QVBoxLayout();
    content->setContentsMargins(10, 10, 10, 10);
    content->setSpacing(10);
    m_clientLayout->addLayout(content);

    auto *switchRow = new QHBoxLayout();
    m_pageButtons = new QButtonGroup(this);
    m_pageButtons->setExclusive(true);
    const QString captions[] = {QStringLiteral("基本信息"), QStringLiteral("详细信息")};
    for (int id = 0; id < 2; ++id) {
        auto *button = new QPushButton(captions[id], m_clientWidget);
        button->setCheckable(true);
        button->setChecked(id == 0);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(kPageButtonStyle);
        m_pageButtons->addButton(button, id);
        switchRow->addWidget(button);
    }
    switchRow->addStretch();
    content->addLayout(switchRow);

    m_pages = new QStackedWidget(m_clientWidget);
    content->addWidget(m_pages);
    connect(m_pageButtons, &QButtonGroup::idClicked, m_pages, &QStackedWidget::setCurrentIndex);

    const QMap<QString, QString> basic{
        {QStringLiteral("印章名称:"), utf8(m_record.sealName)},
        {QStringLiteral("印章标识:"), utf8(m_record.sealId)},
        {QStringLiteral("印章类型:"), sealTypeName(m_record.sealType)},
        {QStringLiteral("有效时间:"), QStringLiteral("%1 到 %2")
                                          .arg(formatTime(m_record.sealValidStart), formatTime(m_record.sealValidEnd))},
        {QStringLiteral("制章日期:"), formatTime(m_record.sealCreateDate)},
    };
    auto *basicPage = new QWidget(m_pages);
    auto *basicLayout = new QHBoxLayout(basicPage);
    basicLayout->setContentsMargins(10, 10, 10, 10);
    basicLayout->setSpacing(10);
    m_basicTable = makeFieldTable(basic, kTableStyle, basicPage);
    basicLayout->addWidget(m_basicTable, 3);
    m_pictureLabel = new QLabel(basicPage);
    m_pictureLabel->setAlignment(Qt::AlignCenter);
    m_pictureLabel->setTextFormat(Qt::PlainText);
    m_pictureLabel->setStyleSheet("font-family: Microsoft YaHei; font-size: 11px; color: #333333;");
    requestPicture();
    basicLayout->addWidget(m_pictureLabel, 1);
    m_pages->addWidget(basicPage);

    const QMap<QString, QString> details{
        {QStringLiteral("印章类型:"), sealTypeName(m_record.sealInfoType)},
        {QStringLiteral("版本号:"), number(m_record.sealVersion)},
        {QStringLiteral("厂商标识:"), utf8(m_record.sealVendorId)},
        {QStringLiteral("签名算法:"), utf8(m_record.sealSignatureAlgorithm)},
        {QStringLiteral("印章签名值:"), utf8(m_record.sealSignatureValue)},
    };
    auto *detailsPage = new QWidget(m_pages);
    auto *detailsLayout = new QVBoxLayout(detailsPage);
    detailsLayout->setContentsMargins(10, 10, 10, 10);
    detailsLayout->setSpacing(10);
    m_detailsTable = makeFieldTable(details, kTableStyle, detailsPage);
    detailsLayout->addWidget(m_detailsTable);
    m_pages->addWidget(detailsPage);
    m_pages->setCurrentIndex(0);
}

void SealPropertyDlg::requestPicture()
{
    const std::shared_ptr<const ofd::SealPicture> picture = m_record.sealPicture;
    if (!picture || picture->isMade()) {
        showPicture(picture ? picture->image() : QImage());
        return;
    }
    // Made once per seal (the document keeps the picture), and never on the GUI thread: drawing a seal that
    // is an OFD package is a page render.
    auto *delivery = new SealPictureDelivery;
    connect(delivery, &SealPictureDelivery::made, this, &SealPropertyDlg::showPicture);
    m_pictureDrawing = std::make_shared<ofd::RenderControl>();
    QThreadPool::globalInstance()->start([picture, delivery, drawing = m_pictureDrawing] {
        const QImage image = picture->image(drawing.get());
        if (!drawing->isAborted())
            emit delivery->made(image);
        delivery->deleteLater();
    });
}

void SealPropertyDlg::showPicture(const QImage &picture)
{
    if (picture.isNull()) {
        m_pictureLabel->setText(QString::fromUtf8(kNoPicture));
        return;
    }
    // Drawn for the screen's pixel ratio so that the seal stays sharp on a high-density screen.
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap = QPixmap::fromImage(
        picture.scaled(QSize(100, 100) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    m_pictureLabel->setPixmap(pixmap);
}

#include "SealPropertyDlg.moc"
