#pragma once

#include "temp_tree.h"

#include <random>
#include <string>
#include <vector>

// A random tree below `tree`: folders of random depth and width, files of
// random sizes, links to files and folders (loops among them), dangling
// links and a name that is not UTF-8.
inline void randomTree(TempTree& tree, unsigned seed, int entries)
{
    std::mt19937 random(seed);
    std::vector<std::string> folders{""};
    std::vector<std::string> files;
    auto pick = [&](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
    };
    for (int i = 0; i < entries; ++i) {
        const std::string parent = pick(folders);
        std::string name = "n" + std::to_string(i);
        if (i % 37 == 5)
            name += " \xff odd";
        const std::string rel = parent.empty() ? name : parent + "/" + name;
        const int kind = std::uniform_int_distribution<int>(0, 99)(random);
        if (kind < 55) {
            tree.file(rel, std::uniform_int_distribution<int>(0, 5000)(random));
            files.push_back(rel);
        } else if (kind < 82) {
            tree.folder(rel);
            folders.push_back(rel);
        } else if (kind < 90) {
            tree.symlink(rel, tree.path(pick(folders))); // may lead back up: a loop
        } else if (kind < 95 && !files.empty()) {
            tree.symlink(rel, tree.path(pick(files)));
        } else {
            tree.symlink(rel, tree.path(rel + ".missing"));
        }
    }
}
