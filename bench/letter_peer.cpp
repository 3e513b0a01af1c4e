// The letter row's peer: what a plain Qt program does for the same lines, a QTextDocument table of
// 1,000 rows (number, title, amount) printed to a PDF. letter_peer OUT.pdf [LINES]
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    const int lines = args.size() > 2 ? args.at(2).toInt() : 1000;
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextTable *table = cursor.insertTable(lines + 1, 4);
    const QStringList headings{QStringLiteral("ردیف"), QStringLiteral("شماره طرح"), QStringLiteral("عنوان طرح"), QStringLiteral("مبلغ")};
    for (int column = 0; column < 4; ++column)
        table->cellAt(0, column).firstCursorPosition().insertText(headings.at(column));
    for (int line = 1; line <= lines; ++line) {
        table->cellAt(line, 0).firstCursorPosition().insertText(QString::number(line));
        table->cellAt(line, 1).firstCursorPosition().insertText(QStringLiteral("%1").arg(line, 13, 10, QLatin1Char('0')));
        table->cellAt(line, 2).firstCursorPosition().insertText(QStringLiteral("طرح شماره %1").arg(line));
        table->cellAt(line, 3).firstCursorPosition().insertText(QLocale::c().toString(1000000 + line));
    }
    QPdfWriter pdf(args.at(1));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    document.print(&pdf);
    return 0;
}
