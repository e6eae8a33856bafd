#pragma once

#include "engine/Md5LaneKernel.h"
#include "engine/MultiMd5.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The digests of the messages, hashed side by side by the kernel as the program hashes files in
// lanes (FileLanes), each fed in pieces of at most `piece` bytes (0: whole): the driver of MultiMd5
// for its tests, its fuzz target and its benchmark.
[[nodiscard]] inline std::vector<std::string> Md5OfMessages(const std::vector<std::vector<std::uint8_t>>& messages,
                                                            const md5::LaneKernel& kernel, std::size_t piece = 0)
{
    struct Feeding {
        std::size_t message = 0;
        std::size_t at = 0;
    };
    MultiMd5 md5(kernel);
    std::vector<std::string> digests(messages.size());
    std::vector<Feeding> lanes(md5.Width());
    std::size_t nextMessage = 0;
    for (;;) {
        for (std::size_t i = 0; i < md5.Width(); ++i) {
            Feeding& feeding = lanes[i];
            if (md5.StateOf(i) == MultiMd5::Lane::Done)
                digests[feeding.message] = md5.TakeDigest(i);
            if (md5.StateOf(i) == MultiMd5::Lane::Free && nextMessage < messages.size()) {
                feeding = Feeding{nextMessage++, 0};
                md5.Begin(i);
            }
            if (md5.StateOf(i) != MultiMd5::Lane::Hungry)
                continue;
            const std::vector<std::uint8_t>& message = messages[feeding.message];
            const std::size_t left = message.size() - feeding.at;
            const std::size_t n = piece == 0 ? left : std::min(piece, left);
            md5.Feed(i, message.data() + feeding.at, n);
            feeding.at += n;
            if (feeding.at == message.size())
                md5.End(i);
        }
        bool working = false;
        for (std::size_t i = 0; i < md5.Width(); ++i)
            working = working || md5.StateOf(i) != MultiMd5::Lane::Free;
        if (!working)
            return digests;
        md5.Run();
    }
}
