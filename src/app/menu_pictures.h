#pragma once
// Pictures of the main menu's buttons and its background, drawn in code.
#include <QPixmap>
#include <QString>

// kind: "bill", "analyser", "utility", "quit", "doctor", "addtest", "search", "sms"
QPixmap menuPicture(const QString &kind, int size);
QPixmap menuBackground(int width, int height);
