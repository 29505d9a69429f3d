#pragma once
// The array-in-settings extension: bools and int arrays under a key, in the same store as
// PlayerPrefs. Bools are their own kind: GetInt on a bool key returns the int default and the
// reverse. An int array comes back whole, in the order it was stored.
#include <string>
#include <vector>

class ArrayPrefs {
public:
    static bool GetBool(const std::string& key, bool def = false);
    static void SetBool(const std::string& key, bool v);
    static std::vector<int> GetIntArray(const std::string& key);  // empty when absent
    static std::vector<int> GetIntArray(const std::string& key, const std::vector<int>& def);
    static void SetIntArray(const std::string& key, const std::vector<int>& v);
};
