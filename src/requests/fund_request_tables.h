#pragma once

#include <QObject>

namespace vajh {

class Dataset;

// The request editor's datasets: the year table's lines, the fixed information and the list of the
// year's request numbers. Making them opens the first year's lines and the fixed information: the
// program's first store check, done at start before any window shows, so a store that cannot
// serve the editor ends start-up then (DataError). The editor takes them over when it is built,
// which need not be at start.
class FundRequestTables : public QObject
{
public:
    FundRequestTables();
    ~FundRequestTables() override;
    FundRequestTables(const FundRequestTables &) = delete;
    FundRequestTables &operator=(const FundRequestTables &) = delete;

    Dataset *lines() const { return m_lines; }
    Dataset *fixedInformation() const { return m_fixedInformation; }
    Dataset *requestNumbers() const { return m_requestNumbers; }

private:
    Dataset *m_lines = nullptr;            // the year table's lines
    Dataset *m_fixedInformation = nullptr; // masolin, first row
    Dataset *m_requestNumbers = nullptr;   // the distinct requests, for F3 and F4
};

} // namespace vajh
