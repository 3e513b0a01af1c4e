#include "command.h"

#include "data/agency_code.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/settings.h"

#include <filesystem>
#include <system_error>

namespace vajh::cli {

QList<Command *> &Command::all()
{
    static QList<Command *> commands;
    return commands;
}

Command *Command::find(const QString &name)
{
    for (Command *command : all())
        if (command->name() == name)
            return command;
    return nullptr;
}

QString takeOption(QStringList &args, const QString &name, const QString &fallback)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0 || at + 1 >= args.size())
        return fallback;
    const QString value = args.at(at + 1);
    args.remove(at, 2);
    return value;
}

void printRows(Dataset &dataset, QTextStream &out)
{
    QStringList names;
    for (const Field &field : dataset.fields())
        names.append(field.name);
    out << names.join(QLatin1Char('\t')) << "\n";
    for (dataset.first(); !dataset.eof(); dataset.next()) {
        QStringList values;
        for (const Field &field : dataset.fields())
            values.append(dataset.text(field.name));
        out << values.join(QLatin1Char('\t')) << "\n";
    }
}

bool sameFile(const QString &a, const QString &b)
{
    std::error_code error;
    return std::filesystem::equivalent(std::filesystem::path(a.toStdString()), std::filesystem::path(b.toStdString()), error)
        && !error;
}

bool isStoreOrSettings(const QString &path)
{
    const QString store = Connection::storePath();
    return sameFile(path, store) || sameFile(path, Settings::pathBesideStore(store));
}

bool acceptAgencyCode(const QString &code, QTextStream &err)
{
    if (AgencyCode::isAcceptable(code))
        return true;
    err << AgencyCode::refusal() << "\n";
    return false;
}

} // namespace vajh::cli
