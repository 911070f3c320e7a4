#pragma once
// The print entry: the one function every print button and the canvas menu reach (through the workspace's
// print hook, which the program installs at start).

#include <functional>
#include <memory>

#include <QString>

class Canvas;
class PrintHandler;
class QWidget;

namespace printContext {

// Refuses with a warning when no printer is available; otherwise shows the print dialog for the canvas and,
// when the user starts printing, runs the job and returns its handler after it has ended. Empty when nothing
// was printed (no canvas, no printer, the dialog or the file choice cancelled). A failed job, or one that
// printed pages blank or in part (their render failed or ran out of its budget), is reported to the user
// with a warning box naming those pages, and still returns the handler.
std::shared_ptr<PrintHandler> popupPrintDialog(Canvas *canvas, QWidget *parent);

// Asks for the file the PDF-file entry writes; empty when the user cancels. The program's default is a save
// dialog; tests install their own.
using FileChooser = std::function<QString(QWidget *parent, const QString &suggestedName)>;
void setFileChooser(FileChooser chooser);

// Installs popupPrintDialog as the workspace's print hook.
void installPrintEntry();

}  // namespace printContext
