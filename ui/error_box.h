#pragma once

#include <QString>

#include <exception>
#include <utility>

// The application's error box: stop icon, the application's title as its
// caption, an OK button, and the message with a full stop added when its last
// character sorts after ".".
void ShowErrorBox(const QString& message);
QString ErrorBoxText(const QString& message);

// Runs an event handler; an error it raises ends it and is shown in the error
// box, and the program goes on.
template <typename Handler>
void RunHandler(Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        ShowErrorBox(QString::fromUtf8(error.what()));
    }
}
