/*
 * Gives the logging tests a throwaway directory and small helpers to fill and inspect files in it.
 * The directory lives exactly as long as its TempDir object. Reading a file that cannot be opened
 * gives an empty result, not an error, whereas listing a missing directory throws.
 */
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace logging_test {

// A fresh directory removed with everything in it at the end of the test.
class TempDir
{
public:
    TempDir()
    {
        std::random_device random;
        m_path = std::filesystem::temp_directory_path()
                / ("trevolin-logging-" + std::to_string(random()) + std::to_string(random()));
        // Accepts a directory that already exists without an error, so only the two random numbers
        // in the name keep runs apart.
        std::filesystem::create_directories(m_path);
    }
    ~TempDir()
    {
        std::error_code ec;
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor, which would end the process.
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path &path, const std::string &content)
{
    std::ofstream(path, std::ios::binary) << content;
}

inline std::vector<std::string> readLines(const std::filesystem::path &path)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    // getline strips the newline, so a last line with and without one reads the same.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// File names in a directory, sorted.
inline std::vector<std::string> fileNames(const std::filesystem::path &directory)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace logging_test
