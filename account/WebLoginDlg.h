#pragma once
// The modal web login. For now an empty dialog: nobody can log in through it until the login issue builds
// the real one.
#include <QDialog>

class WebLoginDlg : public QDialog
{
    Q_OBJECT
public:
    explicit WebLoginDlg(QWidget *parent = nullptr);
};
