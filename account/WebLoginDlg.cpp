#include "WebLoginDlg.h"

WebLoginDlg::WebLoginDlg(QWidget *parent) : QDialog(parent) {}
