#include "app/DestinationChoice.h"

#include <string>

CDestinationChoice::CDestinationChoice()
{
    for (const DESTPROFILE& profile : GetDestinationProfiles())
        m_entries.push_back({profile.nNameLimit, profile.lpszDefaultInto});
}

void CDestinationChoice::Read(LPCTSTR lpszSection)
{
    CWinApp* pApp = AfxGetApp();
    const std::vector<DESTPROFILE>& profiles = GetDestinationProfiles();
    const CString strChosen = pApp->GetProfileString(lpszSection, "For", profiles.front().lpszKey);
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        const DESTPROFILE& profile = profiles[i];
        if (strChosen == profile.lpszKey)
            m_nIndex = int(i);
        if (profile.bFilesOnly)
            continue;
        const CString strKey(profile.lpszKey);
        // A limit of 0 would only be refused at GO!; the destination's own is the better start.
        const UINT nLimit = pApp->GetProfileInt(lpszSection, "Limit." + strKey, int(profile.nNameLimit));
        m_entries[i].nLimit = nLimit != 0 ? nLimit : profile.nNameLimit;
        if (profile.nFilePathLimit != 0)
            m_entries[i].strInto = pApp->GetProfileString(lpszSection, "Into." + strKey, profile.lpszDefaultInto);
    }
}

void CDestinationChoice::Write(LPCTSTR lpszSection) const
{
    CWinApp* pApp = AfxGetApp();
    const std::vector<DESTPROFILE>& profiles = GetDestinationProfiles();
    pApp->WriteProfileString(lpszSection, "For", GetProfile().lpszKey);
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        const DESTPROFILE& profile = profiles[i];
        if (profile.bFilesOnly)
            continue;
        const CString strKey(profile.lpszKey);
        // A value back at the destination's own is removed, so that a better figure shipped
        // later reaches this person too.
        const CEntry& entry = m_entries[i];
        const std::string strLimit = std::to_string(entry.nLimit);
        pApp->WriteProfileString(lpszSection, "Limit." + strKey, entry.nLimit == profile.nNameLimit ? nullptr : strLimit.c_str());
        // A line break would end the value and start another line of the file.
        if (profile.nFilePathLimit != 0 && entry.strInto.FindOneOf("\r\n") == -1)
            pApp->WriteProfileString(lpszSection, "Into." + strKey, entry.strInto == profile.lpszDefaultInto ? nullptr : LPCTSTR(entry.strInto));
    }
}

const DESTPROFILE& CDestinationChoice::GetProfile() const
{
    return GetDestinationProfiles()[std::size_t(m_nIndex)];
}

void CDestinationChoice::Keep(UINT nLimit, const CString& strInto)
{
    CEntry& entry = m_entries[std::size_t(m_nIndex)];
    entry.nLimit = nLimit;
    if (HasPathLimit())
        entry.strInto = strInto;
}

void CDestinationChoice::Choose(int nIndex)
{
    if (nIndex >= 0 && std::size_t(nIndex) < m_entries.size())
        m_nIndex = nIndex;
}

CString CDestinationChoice::GetUnitLabel() const
{
    // The byte check keeps the words it has always had.
    return IsByteCheck() ? CString("characters") : CString(GetUnitName(GetProfile().nNameUnit));
}
