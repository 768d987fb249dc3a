/*
 * Checks a folder and prints the findings with their proposed new names as CSV on standard output.
 * RunPlan hands each row the check reports to the plan maker, and has it fix paths and propose
 * names only once the listing has succeeded. WritePlan then prints in two passes: first the
 * check's own rows, then the files of the plan that the check did not report. Complaints go to
 * standard error, so they never mix with the plan.
 */
#include "app/PlanCommand.h"

#include "app/CheckCommand.h"
#include "app/DestinationPlan.h"
#include "app/ListExport.h"
#include "app/OpenedFolder.h"
#include "app/PlanCsv.h"
#include "platform/kernel/files.h"
#include "search/DestinationFix.h"
#include "search/PathFix.h"
#include "search/RenamePlan.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The plan's fields after the check's: the profile, the name limit, the identities and the note.
void AppendPlanFields(std::string& record, const CDestinationPlanMaker& plan, const DESTPROFILE& profile, UINT nLimit,
                      const DESTPLANFILE& file, BOOL bPathRow)
{
    record += ',';
    record += profile.lpszKey;
    record += ',' + std::to_string(nLimit) + ',';
    // The identities hold only letters, digits, spaces and dots, so they need no quoting. The note
    // is free text and goes through CsvField.
    record += std::string(FormatPlanId(file.folderId)) + ',' + std::string(FormatPlanId(file.fileId)) + ',';
    const CString strField = CsvField(plan.GetNote(file, bPathRow));
    record.append(LPCSTR(strField), std::size_t(strField.GetLength()));
    record += "\r\n";
}

void WritePlan(const CDestinationPlanMaker& plan, const DESTPROFILE& profile, UINT nLimit)
{
    std::fputs(CString(g_szPlanHeader) + "\r\n", stdout);
    std::string record;
    const std::vector<CHECKROW>& rows = plan.GetRows();
    for (std::size_t nRow = 0; nRow < rows.size(); ++nRow) {
        const DESTPLANFILE& file = plan.GetFiles()[plan.GetFileOfRow(nRow)];
        record.clear();
        AppendCheckFields(record, profile, rows[nRow], file.strNewName);
        AppendPlanFields(record, plan, profile, nLimit, file, rows[nRow].problem.nKind == pkPathTooLong);
        std::fwrite(record.data(), 1, record.size(), stdout);
    }
    // The folders renamed only for the paths below them have rows of their own.
    for (const DESTPLANFILE& file : plan.GetFiles()) {
        if (file.bChecked)
            continue;
        const std::string path = std::string(file.strFolder) + std::string(file.strName);
        const UINT nLength = plan.PathUnitsOf(path);
        // Built in the shape of a check's row, so that both passes share the same two Append
        // functions. The length is that of folder and name joined, and stands beside the profile's
        // path limit.
        const CHECKROW row{file.strName, TRUE, file.strFolder, file.folderId, nLength, profile.nPathUnit,
                           {pkPathTooLong, nLength, profile.nFilePathLimit, profile.nPathUnit, CString()}, TRUE};
        record.clear();
        AppendCheckFields(record, profile, row, file.strNewName, CString("paths below it are too long for ") + profile.lpszShort);
        AppendPlanFields(record, plan, profile, nLimit, file, TRUE);
        std::fwrite(record.data(), 1, record.size(), stdout);
    }
}

} // namespace

int RunPlan(const DESTPROFILE& profile, UINT nLimit, const CString& strRoot, const CString& strInto, const CString& strReplacement)
{
    // An empty replacement skips this test and becomes an underscore below. Any other must come
    // back unchanged from GetNameReplacement, or the run ends before the folder is read.
    if (!strReplacement.IsEmpty() && GetNameReplacement(profile, strReplacement) != strReplacement) {
        std::fputs("tarnwick: --replacement must be one character that " + CString(profile.lpszShort)
                       + " takes in a name, not a dot, a space or a refused one\n",
                   stderr);
        return g_nCheckUsage;
    }
    CDestinationPlanMaker plan(profile, nLimit, strRoot, strInto, strReplacement.IsEmpty() ? CString("_") : strReplacement);
    // The callback holds the plan by reference, so the plan is declared first and outlives the
    // check.
    CCheckWithProgress check(profile, nLimit, strRoot, strInto, [&plan](const CHECKROW& row) { plan.AddRow(row); });
    const BOOL bListed = check.Run();
    check.EndProgress();
    if (!bListed) {
        std::fputs("tarnwick: the folder " + strRoot + " cannot be read\n", stderr);
        return g_nCheckUnreadable;
    }
    plan.FixPaths();
    plan.ProposeNames();
    WritePlan(plan, profile, nLimit);
    std::fflush(stdout);
    // The status follows the check's rows, not the names proposed: a row left without a new name
    // still counts.
    return check.GetRowCount() > 0 ? g_nCheckFoundSome : g_nCheckFoundNothing;
}
