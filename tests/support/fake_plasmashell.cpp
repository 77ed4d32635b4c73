// Stands in for Plasma 6's shell, which Debian 12 does not have: it owns the name
// org.kde.plasmashell on the session bus and runs each script sent to
// /PlasmaShell's evaluateScript in QJSEngine (the engine Plasma's scripting
// uses), with the part of Plasma's scripting API that wallpaper scripts touch:
// applicationVersion, print() and desktops() with their wallpaper settings.
// After each script it appends one JSON line to the record file: the script
// and every desktop's plugin and configuration.
//
// fake_plasmashell VERSION RECORD-FILE DESKTOPS [ERROR-TO-REPLY]
// It prints "ready" once it owns the name.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QFile>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

class PlasmaShell : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.PlasmaShell")

public:
    PlasmaShell(QString version, QString record, int desktops, QString refusal)
        : version_(std::move(version)), record_(std::move(record)), desktops_(desktops), refusal_(std::move(refusal))
    {
    }

public slots:
    QString evaluateScript(const QString& script)
    {
        if (!refusal_.isEmpty()) {
            sendErrorReply(QDBusError::Failed, refusal_);
            return {};
        }
        QJSEngine engine;
        engine.globalObject().setProperty("applicationVersion", version_);
        engine.evaluate(
            QStringLiteral(
                "var __printed = [];\n"
                "function print(text) { __printed.push(String(text)); }\n"
                "var __desktops = [];\n"
                "for (var __i = 0; __i < %1; ++__i)\n"
                "    __desktops.push({wallpaperPlugin: 'org.kde.color', currentConfigGroup: [], config: {},\n"
                "        writeConfig: function(key, value) { this.config[this.currentConfigGroup.join('/') + '/' + "
                "key] = value; }});\n"
                "function desktops() { return __desktops.slice(); }\n")
                .arg(desktops_));
        const QJSValue result = engine.evaluate(script);
        if (result.isError()) {
            sendErrorReply(QDBusError::Failed, result.toString());
            return {};
        }
        const QJSValue state = engine.evaluate(QStringLiteral(
            "JSON.stringify(__desktops.map(function(d) { return {plugin: d.wallpaperPlugin, config: d.config}; }))"));
        QJsonObject line;
        line["script"] = script;
        line["desktops"] = QJsonDocument::fromJson(state.toString().toUtf8()).array();
        QFile file(record_);
        if (file.open(QIODevice::Append))
            file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + "\n");
        return engine.evaluate(QStringLiteral("__printed.join('\\n')")).toString() + "\n";
    }

private:
    QString version_;
    QString record_;
    int desktops_;
    QString refusal_;
};

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 4)
        return 2;
    PlasmaShell shell(arguments[1], arguments[2], arguments[3].toInt(), arguments.value(4));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject("/PlasmaShell", &shell, QDBusConnection::ExportAllSlots)
        || !bus.registerService("org.kde.plasmashell"))
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    return application.exec();
}

#include "fake_plasmashell.moc"
