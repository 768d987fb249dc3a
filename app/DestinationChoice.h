#pragma once

// What the "Check for" choice holds: the destination chosen, and for each destination the limit
// and the destination folder last given to it. Kept between runs, beside the window's place.

#include "platform/mfc/afxwin.h"
#include "search/Destination.h"

#include <vector>

class CDestinationChoice {
public:
    // The plain byte check chosen with a limit of 0, every other destination at its own limit
    // and its default folder: what a run without saved settings starts with.
    CDestinationChoice();

    void Read(LPCTSTR lpszSection);
    // Only what differs from the destinations' own figures is written; the byte check's limit
    // never is, as it starts at 0 in every run.
    void Write(LPCTSTR lpszSection) const;

    int GetIndex() const { return m_nIndex; }
    const DESTPROFILE& GetProfile() const;
    BOOL IsByteCheck() const { return GetProfile().bFilesOnly; }
    BOOL HasPathLimit() const { return GetProfile().nFilePathLimit != 0; }
    // The chosen destination's limit and folder, as the fields show them.
    UINT GetLimit() const { return m_entries[std::size_t(m_nIndex)].nLimit; }
    const CString& GetInto() const { return m_entries[std::size_t(m_nIndex)].strInto; }
    // What the fields hold now, kept for the destination chosen.
    void Keep(UINT nLimit, const CString& strInto);
    void Choose(int nIndex);
    // The words beside the limit field: the unit the limit counts.
    CString GetUnitLabel() const;

private:
    struct CEntry {
        UINT nLimit;
        CString strInto;
    };
    std::vector<CEntry> m_entries; // one a profile, in their order
    int m_nIndex = 0;
};
