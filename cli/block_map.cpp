// project
#include "cli/block_map.h"
#include "cli/json_output.h"
#include "cli/listing.h"

// other
#include <nlohmann/json.hpp>

// std
#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

namespace cli {

namespace {

/// A block's gravest problem as the grid marks it, or `otherwise` for a sound block.
char blockMark(std::optional<ostrel::HealthClass> problem, char otherwise) {
    if (!problem) return otherwise;
    switch (*problem) {
    case ostrel::HealthClass::error: return 'E';
    case ostrel::HealthClass::crossLinked: return 'X';
    case ostrel::HealthClass::unprotected: return 'U';
    case ostrel::HealthClass::orphaned: return 'O';
    }
    return otherwise;
}

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

} // namespace

std::string blockRanges(const ostrel::Geometry& geometry, std::vector<ostrel::TrackSector> blocks) {
    std::sort(blocks.begin(), blocks.end(), [](auto a, auto b) { return a.block() < b.block(); });
    blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
    std::vector<std::string> parts;
    const auto span = [](int from, int to) {
        return from == to ? std::to_string(from) : std::to_string(from) + "\u2013" + std::to_string(to);
    };
    std::optional<std::pair<int, int>> wholeTracks;
    const auto closeWholeTracks = [&] {
        if (!wholeTracks) return;
        parts.push_back((wholeTracks->first == wholeTracks->second ? "track " : "tracks ") +
                        span(wholeTracks->first, wholeTracks->second));
        wholeTracks.reset();
    };
    for (std::size_t i = 0; i < blocks.size();) {
        const ostrel::Track track = blocks[i].track;
        std::size_t end = i;
        while (end < blocks.size() && blocks[end].track == track) ++end;
        if (static_cast<int>(end - i) == geometry.sectors(track)) {
            if (wholeTracks && wholeTracks->second == track - 1) {
                wholeTracks->second = track;
            } else {
                closeWholeTracks();
                wholeTracks = std::pair(track, track);
            }
            i = end;
            continue;
        }
        closeWholeTracks();
        while (i < end) {
            std::size_t last = i;
            while (last + 1 < end && blocks[last + 1].sector == blocks[last].sector + 1) ++last;
            parts.push_back(std::to_string(track) + "/" + span(blocks[i].sector, blocks[last].sector));
            i = last + 1;
        }
    }
    closeWholeTracks();
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

DiskStatistics statistics(const ostrel::DiskImage& image) {
    const ostrel::Geometry& geometry = image.geometry();
    int freeBits = 0;
    for (ostrel::Track t = 1; t <= geometry.tracks(); ++t)
        for (ostrel::Sector s = 0; s < geometry.sectors(t); ++s)
            if (image.isFree(t, s)) ++freeBits;
    return {
        .format = image.format(),
        .diskName = trimmed(image.diskName()),
        .diskID = image.diskID(),
        .dosType = image.dosType(),
        .idArea = image.idArea(),
        .tracks = geometry.tracks(),
        .errorInfo = geometry.hasErrorInfo(),
        .totalSectors = geometry.totalSectors(),
        .usedSectors = geometry.totalSectors() - freeBits,
        .blocksFree = image.blocksFree(),
        .files = static_cast<int>(image.directory().size()),
        .health = ostrel::DiskHealth(image).counts(),
        .directoryLoop = image.directoryLoop(),
    };
}

std::string statisticsText(const DiskStatistics& stats, bool lowercase) {
    using ostrel::PETSCII::display;
    return "Format       " + upper(ostrel::rawValue(stats.format)) + " (" +
           std::string(ostrel::drive(stats.format)) + ")\n" +
           "Header       \"" + display(stats.diskName, lowercase) + "\" " + ostrel::Listing::idAreaText(stats.idArea, lowercase) + "\n" +
           "Tracks       " + std::to_string(stats.tracks) + "\n" +
           "Error bytes  " + (stats.errorInfo ? "yes" : "no") + "\n" +
           "Sectors      " + std::to_string(stats.totalSectors) + " total, " +
           std::to_string(stats.usedSectors) + " used\n" +
           "Free         " + ostrel::Listing::counted(static_cast<std::size_t>(stats.blocksFree), "block", "blocks") + "\n" +
           "Files        " + std::to_string(stats.files) + "\n" +
           "Health       " + std::to_string(stats.health.orphaned) + " orphaned, " +
           std::to_string(stats.health.unprotected) + " unprotected, " +
           std::to_string(stats.health.crossLinked) + " cross-linked, " +
           ostrel::Listing::counted(static_cast<std::size_t>(stats.health.errorSectors), "error sector", "error sectors") + "\n" +
           (stats.directoryLoop ? "Directory    loops at " + std::to_string(stats.directoryLoop->track) + "/" +
                                      std::to_string(stats.directoryLoop->sector) +
                                      "; some entries may not be shown\n"
                                : std::string());
}

nlohmann::ordered_json statisticsJson(const DiskStatistics& stats, const std::optional<std::string>& sourceFormat,
                                      bool lowercase) {
    using ostrel::PETSCII::display;
    return {
        {"format", std::string(ostrel::rawValue(stats.format))},
        {"sourceFormat", sourceFormat ? nlohmann::ordered_json(*sourceFormat) : nlohmann::ordered_json()},
        {"drive", std::string(ostrel::drive(stats.format))},
        {"diskName", display(stats.diskName, lowercase)},
        {"diskNameBytes", byteList(stats.diskName)},
        {"diskId", display(stats.diskID, lowercase)},
        {"dosType", display(stats.dosType, lowercase)},
        {"tracks", stats.tracks},
        {"errorInfo", stats.errorInfo},
        {"totalSectors", stats.totalSectors},
        {"usedSectors", stats.usedSectors},
        {"blocksFree", stats.blocksFree},
        {"files", stats.files},
        {"health",
         {
             {"orphaned", stats.health.orphaned},
             {"unprotected", stats.health.unprotected},
             {"crossLinked", stats.health.crossLinked},
             {"errorSectors", stats.health.errorSectors},
             {"directoryLoop", stats.directoryLoop ? nlohmann::ordered_json{{"track", stats.directoryLoop->track},
                                                                          {"sector", stats.directoryLoop->sector}}
                                                   : nlohmann::ordered_json()},
         }},
    };
}

std::string blockMapText(const ostrel::DiskImage& image) {
    const ostrel::Geometry& geometry = image.geometry();
    const ostrel::DiskHealth health(image);
    std::string text;
    for (ostrel::Track t = 1; t <= geometry.tracks(); ++t) {
        if (t < 10) text += ' ';
        text += std::to_string(t);
        text += ' ';
        const char used = image.isDirectoryTrack(t) ? 'S' : '#';
        for (ostrel::Sector s = 0; s < geometry.sectors(t); ++s) {
            text += blockMark(health.block({t, s}).gravest(), image.isFree(t, s) ? '.' : used);
        }
        text += '\n';
    }
    if (!health.counts().isClean())
        text += "E error sector, X cross-linked, U file block marked free, O used but owned by nothing\n";
    return text;
}

nlohmann::ordered_json blockMapJson(const ostrel::DiskImage& image) {
    const ostrel::Geometry& geometry = image.geometry();
    nlohmann::ordered_json tracks = nlohmann::ordered_json::array();
    for (ostrel::Track t = 1; t <= geometry.tracks(); ++t) {
        nlohmann::ordered_json free = nlohmann::ordered_json::array();
        for (ostrel::Sector s = 0; s < geometry.sectors(t); ++s) free.push_back(image.isFree(t, s));
        const auto location = image.bamLocation(t);
        tracks.push_back({
            {"track", t},
            {"directoryTrack", image.isDirectoryTrack(t)},
            {"freeCount", location ? nlohmann::ordered_json(image.bytes()[location->count])
                                   : nlohmann::ordered_json()},
            {"free", std::move(free)},
        });
    }
    const ostrel::DiskHealth health(image);
    const auto blocksOf = [&](ostrel::HealthClass of) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const ostrel::TrackSector& ts : health.blocks(of)) {
            nlohmann::ordered_json block = {{"track", ts.track}, {"sector", ts.sector}};
            if (of == ostrel::HealthClass::error) {
                const ostrel::Byte code = health.block(ts).errorByte;
                block["errorByte"] = code;
                const auto description = ostrel::errorCodeDescription(code);
                block["error"] = description ? nlohmann::ordered_json(std::string(*description))
                                             : nlohmann::ordered_json();
            }
            list.push_back(std::move(block));
        }
        return list;
    };
    return {
        {"format", std::string(ostrel::rawValue(image.format()))},
        {"tracks", geometry.tracks()},
        {"blocksFree", image.blocksFree()},
        {"trackMap", std::move(tracks)},
        {"health",
         {
             {"orphaned", blocksOf(ostrel::HealthClass::orphaned)},
             {"unprotected", blocksOf(ostrel::HealthClass::unprotected)},
             {"crossLinked", blocksOf(ostrel::HealthClass::crossLinked)},
             {"errorSectors", blocksOf(ostrel::HealthClass::error)},
         }},
    };
}

} // namespace cli
