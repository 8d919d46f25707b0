// Advances a counter of a settings file N times through the locked
// read-modify-write, as a workstation adding records does.
#include "core/SettingsFile.h"
#include "core/SettingsKeys.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    SettingsFile file(QString::fromLocal8Bit(argv[1]));
    const int count = atoi(argv[2]);
    for (int i = 0; i < count; ++i) {
        const Status st = file.modify([](IniDocument& doc) {
            const qint64 v = SettingsFile::parseFixed(doc.value(SettingsKeys::Index, SettingsKeys::NrCrt));
            doc.setValue(SettingsKeys::Index, SettingsKeys::NrCrt, SettingsFile::formatFixed(v + 10000));
        });
        if (!st.ok())
            return 1;
    }
    return 0;
}
