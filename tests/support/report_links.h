#pragma once
// Stores the result screen's links as CONFIGURATION's UPDATE does, the
// other boxes as read: the loaded settings are left alone.
#include "settings/config_fields.h"

#include <QString>
#include <gtest/gtest.h>

inline void storeReportLinks(const QString &chat, const QString &mail, const QString &pdf)
{
    Settings copy = settings();
    const ConfigLoadResult read = loadConfiguration(copy);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    LinkTexts links = read.links;
    links.chatUrl = chat;
    links.webmailUrl = mail;
    links.pdfProgram = pdf;
    const ConfigSaveResult r = saveConfiguration(read.texts, copy, read.smsUrl, {}, links, read);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
}
