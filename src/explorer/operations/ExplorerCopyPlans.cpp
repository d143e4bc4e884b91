/*
 * Plans copies of SVG files into a folder without copying anything: the result is a list of
 * sources with their destinations, or a status that says why there is none. Sources are captured
 * as snapshots, which can be verified later to detect a changed file. Both planners resolve the
 * destination folder first, then sort the snapshots and choose a destination for each; one looks
 * for free names, the other keeps the names and fails on any clash. A failure empties the whole
 * plan, so no partial list gets out. Paths are compared by key, and the caller's hooks answer
 * whether a file exists.
 */
#include "explorer/operations/ExplorerCopyPlans.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "explorer/model/ExplorerPaths.h"
#include "explorer/operations/ExplorerNameRules.h"
#include "platform/FileIo.h"

namespace sw {

namespace {

std::error_code PlanErrc(std::errc value)
{
    return std::make_error_code(value);
}

std::string PlanJoin(const std::string& folder, const std::string& name)
{
    // The separator is added only if it is needed: "/" and "a.svg" give "/a.svg", "/x" and "a.svg"
    // give "/x/a.svg".
    return ExplorerLexicalForm(folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name);
}

bool PlanIsContainedChild(const std::string& folder, const std::string& path)
{
    return IsDirectChildPath(folder, path) && IsExplorerPathInside(folder, path);
}

// A caller's step that throws counts as a failed query with an I/O error.
bool PlanExists(const IconExplorerExistsStep& exists, const std::string& path, std::error_code& error)
{
    try {
        return exists(path, error);
    } catch (...) {
        // False alone would mean that the path is free. Callers must therefore look at the error
        // after a false, and the error set here stops them from using the path.
        error = PlanErrc(std::errc::io_error);
        return false;
    }
}

std::string PlanTemporaryPath(const IconExplorerTemporaryPathStep& temporaryPath, const std::string& folder)
{
    try {
        return temporaryPath(folder);
    } catch (...) {
        // A throwing step yields an empty path, which then goes through the same checks as any
        // other candidate.
        return std::string();
    }
}

// Sorting by key puts equal keys next to each other, which the duplicate test in PlanExplorerCopy
// relies on. The path breaks ties, so which duplicate is kept does not depend on the input order.
bool SnapshotOrder(const IconExplorerDragSourceSnapshot& a, const IconExplorerDragSourceSnapshot& b)
{
    if (a.key != b.key)
        return a.key < b.key;
    return a.path < b.path;
}

}  // namespace

// Records path, key and file identity for a later VerifyExplorerSourceSnapshot. A refused file
// name returns false without setting an error. On a later failure the snapshot may be partly
// filled and must not be used.
bool CaptureExplorerSourceSnapshot(const std::string& path, IconExplorerDragSourceSnapshot& snapshot,
                                   std::error_code& error)
{
    if (ValidateSvgFileName(ExplorerFileNameOf(path)) != IconExplorerSvgNameCheck::Valid)
        return false;
    snapshot.path = path;
    snapshot.key = MakeExplorerPathKey(path, &error);
    if (error || snapshot.key.empty())
        return false;
    return QueryExplorerFileIdentity(path, snapshot.identity, error);
}

// Builds key and identity anew and compares them with the snapshot. False without an error means
// that the name is refused or the file is no longer the same; with an error, the file could not be
// queried.
bool VerifyExplorerSourceSnapshot(const IconExplorerDragSourceSnapshot& snapshot, std::error_code& error)
{
    if (ValidateSvgFileName(ExplorerFileNameOf(snapshot.path)) != IconExplorerSvgNameCheck::Valid)
        return false;
    const std::string key = MakeExplorerPathKey(snapshot.path, &error);
    if (error || key.empty())
        return false;
    IconExplorerFileIdentity now;
    if (!QueryExplorerFileIdentity(snapshot.path, now, error))
        return false;
    if (key != snapshot.key || now.size != snapshot.identity.size ||
        now.lastWriteTime != snapshot.identity.lastWriteTime)
        return false;
    // An id that is there on one side only counts as a change. If both sides lack one, key, size
    // and write time have to be enough; if both have one, it also catches a replacement with equal
    // size and time.
    if (now.fileId.has_value() != snapshot.identity.fileId.has_value())
        return false;
    return !now.fileId || *now.fileId == *snapshot.identity.fileId;
}

bool ResolveExplorerDestinationFolder(const std::string& folder, std::string& resolved, std::string& key,
                                      std::error_code& error)
{
    if (!IsExplorerAbsolutePath(folder)) {
        error = PlanErrc(std::errc::invalid_argument);
        return false;
    }
    const std::string normal = ExplorerLexicalForm(folder);
    const bool isRoot = !ExplorerParentPath(normal).has_value();
    std::error_code canonicalError;
    // weakly_canonical resolves links in the part of the path that exists and accepts a missing
    // rest, so success here does not prove that the folder exists. The status query below does
    // that.
    std::string canonical = std::filesystem::weakly_canonical(std::filesystem::path(folder), canonicalError).string();
    if (canonicalError) {
        error = canonicalError;
        return false;
    }
    // A folder named with a trailing "/" is the same folder: its files must
    // be its direct children.
    while (canonical.size() > 1 && canonical.back() == '/')
        canonical.pop_back();
    // A folder without a parent keeps its lexical form; for any other the canonical path is used,
    // so that a link and its target lead to the same key.
    resolved = isRoot ? normal : ExplorerLexicalForm(canonical);
    if (!IsExplorerAbsolutePath(resolved)) {
        error = PlanErrc(std::errc::invalid_argument);
        return false;
    }
    const swplatform::PathStatus status = swplatform::QueryPathStatus(resolved, false);
    if (status.error) {
        error = status.error;
        return false;
    }
    if (status.type != swplatform::PathType::Directory) {
        // A path that is no directory gives false with a cleared error, which sets it apart from a
        // query that failed.
        error.clear();
        return false;
    }
    key = MakeExplorerPathKey(resolved, &error);
    return !error && !key.empty();
}

// Tries numbered names until one is neither reserved nor present. The outputs are written only on
// success, and the key is then added to reserved so that the next file in the same plan cannot get
// it.
bool FindUniqueCopyDestination(const std::string& folder, const std::string& sourceName, bool keepOriginalName,
                               std::set<std::string>& reserved, const IconExplorerExistsStep& exists,
                               std::string& destination, std::string& destinationKey, std::error_code& error)
{
    for (std::uint64_t i = 0; i < kExplorerCopyNameCandidates; ++i) {
        // With keepOriginalName the order is the source name, copy 1, copy 2 and so on; without it
        // the order starts at copy 1. So i = 1 means copy 1 in the first case and copy 2 in the
        // second.
        const std::string name = keepOriginalName ? (i == 0 ? sourceName : BuildCopyFileName(sourceName, i))
                                                  : BuildCopyFileName(sourceName, i + 1);
        if (ValidateSvgFileName(name) != IconExplorerSvgNameCheck::Valid) {
            error = PlanErrc(std::errc::invalid_argument);
            return false;
        }
        const std::string path = PlanJoin(folder, name);
        std::error_code keyError;
        const std::string key = MakeExplorerPathKey(path, &keyError);
        if (keyError) {
            error = keyError;
            return false;
        }
        if (key.empty() || !PlanIsContainedChild(folder, path)) {
            error = PlanErrc(std::errc::invalid_argument);
            return false;
        }
        // Destinations planned earlier do not exist on disk yet, so the exists step cannot see
        // them. For /a/x.svg and /b/x.svg with original names, the first takes x.svg and this test
        // moves the second on to copy 1.
        if (reserved.count(key))
            continue;
        std::error_code existsError;
        if (PlanExists(exists, path, existsError))
            continue;
        // It is unknown whether the path is taken, so the search ends here instead of risking an
        // existing file.
        if (existsError) {
            error = existsError;
            return false;
        }
        reserved.insert(key);
        destination = path;
        destinationKey = key;
        error.clear();
        return true;
    }
    error = PlanErrc(std::errc::file_exists);
    return false;
}

// Looks for an unused temporary path directly inside the folder. Its key must not be in avoid,
// moreAvoid or stagingKeys; the last set grows with each success, so repeated calls with it give
// different paths.
bool FindExplorerStagingPath(const std::string& folder, const std::set<std::string>& avoid,
                             const std::set<std::string>& moreAvoid, std::set<std::string>& stagingKeys,
                             const IconExplorerExistsStep& exists, const IconExplorerTemporaryPathStep& temporaryPath,
                             std::string& staging, std::error_code& error)
{
    for (int i = 0; i < kExplorerStagingCandidates; ++i) {
        const std::string candidate = ExplorerLexicalForm(PlanTemporaryPath(temporaryPath, folder));
        std::error_code keyError;
        const std::string key = MakeExplorerPathKey(candidate, &keyError);
        // An unsuitable candidate only costs one attempt, since the next call of the step may give
        // a better one. Its key error is not passed on; when all attempts are used up, the caller
        // gets file_exists.
        if (keyError || key.empty() || !PlanIsContainedChild(folder, candidate) || avoid.count(key) ||
            moreAvoid.count(key) || stagingKeys.count(key))
            continue;
        std::error_code existsError;
        if (PlanExists(exists, candidate, existsError))
            continue;
        if (existsError) {
            error = existsError;
            return false;
        }
        stagingKeys.insert(key);
        staging = candidate;
        error.clear();
        return true;
    }
    error = PlanErrc(std::errc::file_exists);
    return false;
}

// Plans a copy in which each file gets a free name. The counts passed in are carried into the
// plan, and skippedCount grows by the duplicates left out here.
IconExplorerCopyPlan PlanExplorerCopy(std::uint32_t duplicate, const std::string& destinationFolder,
                                      std::vector<IconExplorerDragSourceSnapshot> snapshots,
                                      std::uint64_t requestedCount, std::uint64_t skippedCount, bool keepOriginalName,
                                      bool rejectDuplicates, const IconExplorerFileOperationHooks& callerHooks)
{
    IconExplorerCopyPlan plan;
    plan.duplicate = duplicate;
    plan.requestedCount = requestedCount;
    plan.skippedCount = skippedCount;
    const IconExplorerFileOperationHooks hooks = CompleteExplorerFileOperationHooks(callerHooks);
    if (!ResolveExplorerDestinationFolder(destinationFolder, plan.destinationFolder, plan.destinationFolderKey,
                                          plan.error)) {
        plan.status = IconExplorerFileOperationStatus::InvalidDestination;
        return plan;
    }
    std::sort(snapshots.begin(), snapshots.end(), SnapshotOrder);
    std::vector<IconExplorerDragSourceSnapshot> kept;
    for (IconExplorerDragSourceSnapshot& snapshot : snapshots) {
        // Looking at the last kept snapshot is enough, as the list is sorted by key. With keys a,
        // a, b, two files are planned and one is added to skippedCount, unless rejectDuplicates
        // ends the plan as a stale selection.
        if (!kept.empty() && kept.back().key == snapshot.key) {
            if (rejectDuplicates) {
                plan.status = IconExplorerFileOperationStatus::StaleSelection;
                return plan;
            }
            ++plan.skippedCount;
            continue;
        }
        kept.push_back(std::move(snapshot));
    }
    plan.plannedCount = kept.size();
    if (kept.empty()) {
        plan.status = IconExplorerFileOperationStatus::NoEligibleSelection;
        return plan;
    }
    // Shared by all files of the plan, so that no two of them get the same destination.
    std::set<std::string> reserved;
    for (IconExplorerDragSourceSnapshot& snapshot : kept) {
        IconExplorerCopyPlanEntry entry;
        if (!FindUniqueCopyDestination(plan.destinationFolder, ExplorerFileNameOf(snapshot.path), keepOriginalName,
                                       reserved, hooks.exists, entry.destination, entry.destinationKey, plan.error)) {
            plan.entries.clear();
            plan.status = IconExplorerFileOperationStatus::FilesystemFailure;
            // The name the copy would take breaks a rule (a copy name of a
            // long name grows past 255 bytes): the file is named, nothing
            // is copied.
            if (plan.error == std::errc::invalid_argument) {
                const std::string sourceName = ExplorerFileNameOf(snapshot.path);
                // The search does not hand back the name it refused, so the first three copy names
                // are built again to find a problem to report. invalid_argument can also come from
                // a path outside the folder; if no name shows a problem, the status stays
                // FilesystemFailure.
                for (std::uint64_t n = 1; n < 4 && !plan.refusal.Refused(); ++n) {
                    const std::string copyName = BuildCopyFileName(sourceName, n);
                    const IconExplorerSvgNameProblem problem = DescribeSvgFileNameProblem(copyName);
                    if (problem != IconExplorerSvgNameProblem::None)
                        plan.refusal = {snapshot.path, problem, true};
                }
                if (plan.refusal.Refused())
                    plan.status = IconExplorerFileOperationStatus::InvalidName;
            }
            return plan;
        }
        // Moved only after the destination is found, because the failure branch above still reads
        // the snapshot's path.
        entry.source = std::move(snapshot);
        plan.entries.push_back(std::move(entry));
    }
    plan.status = IconExplorerFileOperationStatus::Completed;
    return plan;
}

// Plans a copy in which each file keeps its name. The folder must still resolve to the key the
// caller expects, and a single clash ends the plan for the whole group.
IconExplorerCopyPlan PlanExplorerGroupCopy(const std::string& destinationFolder,
                                           std::vector<IconExplorerDragSourceSnapshot> snapshots,
                                           const std::string& expectedDestinationKey,
                                           const IconExplorerFileOperationHooks& callerHooks)
{
    IconExplorerCopyPlan plan;
    plan.requestedCount = snapshots.size();
    const IconExplorerFileOperationHooks hooks = CompleteExplorerFileOperationHooks(callerHooks);
    if (!ResolveExplorerDestinationFolder(destinationFolder, plan.destinationFolder, plan.destinationFolderKey,
                                          plan.error) ||
        plan.destinationFolderKey != expectedDestinationKey) {
        plan.status = IconExplorerFileOperationStatus::InvalidDestination;
        return plan;
    }
    std::sort(snapshots.begin(), snapshots.end(), SnapshotOrder);
    std::set<std::string> sourceKeys;
    std::set<std::string> destinationKeys;
    // Captures the plan by reference and returns a copy of it, so an error has to be stored in
    // plan.error before this is called.
    auto fail = [&plan](IconExplorerFileOperationStatus status) {
        plan.entries.clear();
        plan.status = status;
        return plan;
    };
    for (IconExplorerDragSourceSnapshot& snapshot : snapshots) {
        if (!sourceKeys.insert(snapshot.key).second)
            return fail(IconExplorerFileOperationStatus::StaleSelection);
        IconExplorerCopyPlanEntry entry;
        entry.destination = PlanJoin(plan.destinationFolder, ExplorerFileNameOf(snapshot.path));
        entry.destinationKey = MakeExplorerPathKey(entry.destination, &plan.error);
        if (plan.error || entry.destinationKey.empty() || !PlanIsContainedChild(plan.destinationFolder, entry.destination))
            return fail(IconExplorerFileOperationStatus::InvalidDestination);
        // Two different sources can share a name: /a/x.svg and /b/x.svg would both become x.svg in
        // the folder. The exists step would miss this, as neither file is there yet.
        if (!destinationKeys.insert(entry.destinationKey).second)
            return fail(IconExplorerFileOperationStatus::InvalidDestination);
        std::error_code existsError;
        if (PlanExists(hooks.exists, entry.destination, existsError)) {
            plan.error = PlanErrc(std::errc::file_exists);
            return fail(IconExplorerFileOperationStatus::DestinationExists);
        }
        // Checked after the exists result, since false with an error means that the answer is
        // unknown.
        if (existsError) {
            plan.error = existsError;
            return fail(IconExplorerFileOperationStatus::FilesystemFailure);
        }
        entry.source = std::move(snapshot);
        plan.entries.push_back(std::move(entry));
    }
    plan.plannedCount = plan.entries.size();
    // An empty selection passes through the loop without failing and is reported here. Completed
    // means that the plan is ready, not that files were copied.
    plan.status = plan.entries.empty() ? IconExplorerFileOperationStatus::NoEligibleSelection
                                       : IconExplorerFileOperationStatus::Completed;
    return plan;
}

}  // namespace sw
