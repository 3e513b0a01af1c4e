#include "data/connection.h"
#include "data/data_error.h"
#include "data/persian_date.h"
#include "data/store_schema.h"
#include "ui/dialog_messages.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("سامانه آنلاین درخواست وجه از خزانه"));
    QApplication::setLayoutDirection(Qt::RightToLeft);

    vajh::DialogMessages messages;
    try {
        vajh::StoreSchema::createIfMissing(vajh::Connection::storePath(), vajh::PersianDate::currentYear() + 1);
        vajh::Connection::database();
    } catch (const vajh::DataError &error) {
        messages.error(error.message());
        return 1;
    }
    QLabel window(vajh::PersianDate::printDate());
    window.setMinimumSize(400, 200);
    window.show();
    return app.exec();
}
