// The cold-start row's peer: the least a Qt Widgets program does to show a window, one dialog with
// a label and a button. start_peer
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    auto *column = new QVBoxLayout(&dialog);
    column->addWidget(new QLabel(QStringLiteral("سامانه")));
    column->addWidget(new QPushButton(QStringLiteral("تائيد")));
    dialog.show();
    return app.exec();
}
