/*
 * Keeps one process-wide map from page name to factory; add replaces any factory already stored
 * under that name.
 */
#include "shell/PageRegistry.h"

#include <QDialog>

PageRegistry& PageRegistry::instance()
{
    static PageRegistry registry;
    return registry;
}

void PageRegistry::add(const QString& pageName, Factory factory)
{
    m_factories.insert(pageName, std::move(factory));
}

void PageRegistry::remove(const QString& pageName)
{
    m_factories.remove(pageName);
}

std::unique_ptr<QDialog> PageRegistry::create(const QString& pageName, TMainForm& mainForm) const
{
    const auto it = m_factories.constFind(pageName);
    // An empty factory is treated like an unknown name.
    if (it == m_factories.constEnd() || !*it)
        return nullptr;
    return (*it)(mainForm);
}
