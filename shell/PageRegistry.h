#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

class QDialog;
class TMainForm;

// Page windows the menu commands open, by page name. The program fills the registry with
// the pages it links; the shell itself links none. A command whose page is not registered
// opens nothing.
//
// Page names are the window class names of the menu table ("TFM_Wirless", "TFM_LanCfg",
// "TFM_AdminNew", ...); the generic Information page is registered as "Information".
class PageRegistry
{
public:
    // Creates the page for the main window; the shell shows it modally and destroys it when
    // it closes. A factory may return null to open nothing.
    using Factory = std::function<std::unique_ptr<QDialog>(TMainForm& mainForm)>;

    static PageRegistry& instance();

    void add(const QString& pageName, Factory factory);
    void remove(const QString& pageName);
    bool contains(const QString& pageName) const { return m_factories.contains(pageName); }
    // The page, or null when the name is unknown.
    std::unique_ptr<QDialog> create(const QString& pageName, TMainForm& mainForm) const;

private:
    QHash<QString, Factory> m_factories;
};
