/*
 * Saves the zip of a person's data to a folder, and passes an account deletion on to the store.
 * The download must succeed before the disk is touched; then the folder is made, a free name
 * chosen, the bytes written under a hidden name and the file renamed. Callers get the final path
 * or an error.
 */
#include "backend/OwnData.h"

#include <cstdlib>
#include <ctime>
#include <fstream>

namespace {

// The date is the local one, so the file carries the day the person sees. Ten characters and the
// closing null fit in the 16.
std::string todayText()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// The first free name of "zelvio-data-DATE.zip", "zelvio-data-DATE (2).zip", ...
std::filesystem::path freeName(const std::filesystem::path& folder)
{
    std::string stem = "zelvio-data-" + todayText();
    std::filesystem::path path = folder / (stem + ".zip");
    // Counting starts at 2 because the plain name is the first copy: with the plain name and "
    // (2)" taken, the result ends in " (3).zip".
    for (int copy = 2; std::filesystem::exists(path); ++copy)
        path = folder / (stem + " (" + std::to_string(copy) + ").zip");
    return path;
}

base::Error notSaved(const std::filesystem::path& folder, const std::string& why)
{
    return {base::ErrorCode::internal, "not_saved", "Your data could not be saved in " + folder.string() + ": " + why};
}

base::Result<std::filesystem::path> writeZip(const std::filesystem::path& folder, const store::StoredFile::Bytes& bytes)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return notSaved(folder, error.message());
    auto path = freeName(folder);
    // The partial file lies in the same folder, so the rename stays within one file system and
    // need not copy the bytes.
    auto partial = folder / ("." + path.filename().string() + ".part");
    {
        // The inner block closes the stream before the rename. Truncating clears what an earlier
        // attempt may have left under this name.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // A failed open or write leaves the stream in a failed state, so this one test covers them
        // as well as the flush.
        if (!out.flush())
            return notSaved(folder, "the disk refused it");
    }
    std::filesystem::rename(partial, path, error);
    if (error) {
        std::filesystem::remove(partial, error);
        return notSaved(folder, error.message());
    }
    return path;
}

}

std::filesystem::path downloadsFolder()
{
    // A variable that is set but empty counts as unset, here and for HOME; without either the
    // folder is "Downloads" under the working directory.
    if (const char* chosen = std::getenv("XDG_DOWNLOAD_DIR"); chosen && *chosen)
        return chosen;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / "Downloads";
}

void saveOwnData(store::RecordStore& store, std::filesystem::path folder,
    std::function<void(base::Result<std::filesystem::path>)> done)
{
    store.downloadOwnData([folder = std::move(folder), done = std::move(done)](base::Result<store::StoredFile::Bytes> zip) {
        if (!zip)
            return done(zip.error());
        done(writeZip(folder, *zip));
    });
}

void deleteOwnAccount(store::RecordStore& store, std::string password, store::DoneCompletion done)
{
    store.deleteAccount(std::move(password), std::move(done));
}
