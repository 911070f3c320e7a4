#pragma once
// The print dialog: printer, copies, page range, scaling, paper, orientation and content options on the
// right, a live preview of the current page on its sheet on the left. It edits a PrintHandler; the print
// entry runs the job after the dialog was accepted.

#include <vector>

#include <QDialog>
#include <QWidget>

#include "DraggableWindow.h"
#include "PrintHandler.h"

class Canvas;
class Engineer;
class EventClickLabel;
class PrinterDlg;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class SvgButton;
class SvgLabel;

// One sheet of the preview: white, with the current page drawn as it will print.
class PrintThumbView : public QWidget {
    Q_OBJECT
public:
    PrintThumbView(PrinterDlg *dialog, QWidget *parent);
    // The cells of the view's layout with the images that arrived; ignored after resetView until the next
    // paint has laid the sheet out again.
    void updateLayoutInfo(const std::vector<PrintHandler::LayoutInfo> &cells);
    void resetView();
    const std::vector<PrintHandler::LayoutInfo> &cells() const { return m_cells; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PrinterDlg *m_dialog;
    std::vector<PrintHandler::LayoutInfo> m_cells;
};

class PrinterDlg : public UiCtrl::DraggableWindow<QDialog> {
    Q_OBJECT
public:
    PrinterDlg(Canvas *canvas, PrintHandler *handler, QWidget *parent = nullptr);

    // The preview's layout for the sheet rectangle; empty without a printer or a paper.
    std::vector<PrintHandler::LayoutInfo> getPaperLayout(const QRect &rect);
    void setCurPreviewImage();
    void processPrintPageEdit();
    static QWidget *createSeparator(QWidget *parent, int left, int right);
    bool isAutoCenter() const;
    bool isPrintBorder() const;
    bool isPrintRotation() const;

    PrintHandler *handler() const { return m_handler; }
    // The controls, for tests and callers that drive the dialog.
    QComboBox *printerBox() const { return m_printerBox; }
    QComboBox *paperBox() const { return m_paperBox; }
    QSpinBox *copiesBox() const { return m_copiesBox; }
    QSpinBox *customScaleBox() const { return m_customScaleBox; }
    QLineEdit *rangeField() const { return m_rangeField; }
    QLineEdit *pageField() const { return m_pageField; }
    QRadioButton *currentPageOption() const { return m_currentPage; }
    QRadioButton *allPagesOption() const { return m_allPages; }
    QRadioButton *pageRangeOption() const { return m_pageRange; }
    QRadioButton *fitOption() const { return m_fit; }
    QRadioButton *actualOption() const { return m_actual; }
    QRadioButton *customOption() const { return m_custom; }
    QRadioButton *autoDirectionOption() const { return m_autoDirection; }
    QRadioButton *portraitOption() const { return m_portrait; }
    QRadioButton *landscapeOption() const { return m_landscape; }
    QCheckBox *autoCenterBox() const { return m_autoCenter; }
    QCheckBox *autoRotationBox() const { return m_autoRotation; }
    QCheckBox *borderBox() const { return m_border; }
    SvgButton *printButton() const { return m_printButton; }
    SvgButton *closeButton() const { return m_closeButton; }
    SvgButton *firstButton() const { return m_firstButton; }
    SvgButton *prevButton() const { return m_prevButton; }
    SvgButton *nextButton() const { return m_nextButton; }
    SvgButton *lastButton() const { return m_lastButton; }
    QLabel *totalsLabel() const { return m_totalsLabel; }
    PrintThumbView *thumbView() const { return m_thumbView; }

public slots:
    void onSystemPrintAttributes();
    void onBtnPrevPage();
    void onBtnNextPage();
    void onBtnFristPage();
    void onBtnLastPage();
    void onBtnPrint();
    void onRadioPrintPageToggled(bool checked);
    void onPageInputChanged(const QString &text);
    void onRadioPrintSizeToggled(bool checked);
    void onRadioPrintDirectionToggled(bool checked);
    void onSpinboxCusomSizeValueChanged(int value);
    void onSpinboxCusomSizeEditingFinished();
    void onSpinboxPrintNumValueChanged(int value);
    void onSpinboxPrintNumEditingFinished();
    void onUpdatePaperComb(int index);
    void onCheckPrintAutoCenterToggled(bool checked);
    void onCheckPrintPrintBorderToggled(bool checked);
    void onCheckPrintRotationToggled(bool checked);

private:
    void initTitleBar();
    void setupContent();
    void initPrintOption();
    void initPreview();
    void initDefaultValue();
    void setPrintTips();
    void connectControls();
    void showPageNumber();
    // The print button works only while there is something to print.
    void updatePrintButton();
    // The preview page's place among the pages chosen for printing; -1 when it is not one of them.
    int previewPosition() const;
    // Shows the chosen page at that place (clamped to the list) in the preview and the page field.
    void showJobPage(int position);
    // After the chosen pages changed: print button, totals and the preview follow them.
    void jobPagesChanged();
    int pageCount() const;
    // Every page's size is read: the preview, laid out with its page's layout size, follows its true one.
    void pageSizesArrived();

    Engineer *m_engineer;
    Canvas *m_canvas;
    PrintHandler *m_handler;

    SvgButton *m_closeButton = nullptr;
    QWidget *m_previewContainer = nullptr;
    QWidget *m_previewArea = nullptr;
    PrintThumbView *m_thumbView = nullptr;
    QGroupBox *m_optionsBox = nullptr;
    QLabel *m_tipsLabel = nullptr;
    QLabel *m_totalsLabel = nullptr;
    SvgButton *m_printButton = nullptr;
    QComboBox *m_printerBox = nullptr;
    EventClickLabel *m_attributesLink = nullptr;
    QSpinBox *m_copiesBox = nullptr;
    QRadioButton *m_currentPage = nullptr;
    QRadioButton *m_allPages = nullptr;
    QRadioButton *m_pageRange = nullptr;
    QLineEdit *m_rangeField = nullptr;
    QRadioButton *m_fit = nullptr;
    QRadioButton *m_actual = nullptr;
    QRadioButton *m_custom = nullptr;
    QSpinBox *m_customScaleBox = nullptr;
    QComboBox *m_paperBox = nullptr;
    QRadioButton *m_autoDirection = nullptr;
    QRadioButton *m_portrait = nullptr;
    QRadioButton *m_landscape = nullptr;
    QCheckBox *m_autoCenter = nullptr;
    QCheckBox *m_autoRotation = nullptr;
    QCheckBox *m_border = nullptr;
    SvgButton *m_firstButton = nullptr;
    SvgButton *m_prevButton = nullptr;
    SvgButton *m_nextButton = nullptr;
    SvgButton *m_lastButton = nullptr;
    QLineEdit *m_pageField = nullptr;
    // The size the preview's page was laid out with.
    QSize m_previewPageSize;
};
