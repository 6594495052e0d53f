#include "platform/shell.h"

#include <mspack.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;

char lower(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

std::string lowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// Names a DOS long name can be: none of < > : " / \ | ? * and no control
// characters. Other host names are not listed and cannot be addressed.
bool isDosName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (isControl(c) || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) return false;
  return true;
}

// ---- Paths -----------------------------------------------------------------

// The entry of `folder` whose name matches `name` without regard to case;
// an exact match wins, otherwise the first in name order.
std::optional<fs::path> findEntry(const fs::path& folder, std::string_view name) {
  std::error_code ec;
  if (fs::exists(folder / std::string(name), ec)) return folder / std::string(name);
  std::vector<std::string> matches;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (sameIgnoringCase(entry, name)) matches.push_back(entry);
  }
  if (matches.empty()) return std::nullopt;
  std::sort(matches.begin(), matches.end());
  return folder / matches.front();
}

std::vector<std::string> splitOnBackslash(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

enum class Last { mustExist, mayBeNew };

// The host path a DOS path names, or nothing when it names none: another
// drive, a folder on the way that does not exist, or a name no DOS file can
// have. With Last::mayBeNew the final name need not exist yet.
std::optional<fs::path> resolve(std::string_view dosPath, Last last) {
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    if (lower(dosPath[0]) != 'c') return std::nullopt;
    dosPath.remove_prefix(2);
  }
  std::error_code ec;
  fs::path at = !dosPath.empty() && dosPath[0] == '\\' ? fs::path("/") : fs::current_path(ec);
  if (ec) return std::nullopt;
  const std::vector<std::string> parts = splitOnBackslash(dosPath);
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    const bool final = i + 1 == parts.size();
    if (part == ".") continue;
    if (part == "..") {
      at = at.has_relative_path() ? at.parent_path() : at;
      continue;
    }
    if (!isDosName(part)) return std::nullopt;
    if (std::optional<fs::path> found = findEntry(at, part)) {
      at = *found;
    } else if (final && last == Last::mayBeNew) {
      at /= part;
    } else {
      return std::nullopt;
    }
    if (!final && !fs::is_directory(at, ec)) return std::nullopt;
  }
  return at;
}

// A plain name in the current folder (what "> FILE" and copy's and expand's
// targets name).
std::optional<fs::path> resolveTarget(std::string_view name) {
  if (name.find('\\') != std::string_view::npos || name.find(':') != std::string_view::npos)
    return resolve(name, Last::mayBeNew);
  if (!isDosName(name)) return std::nullopt;
  std::error_code ec;
  fs::path here = fs::current_path(ec);
  if (ec) return std::nullopt;
  if (std::optional<fs::path> found = findEntry(here, name)) return found;
  return here / std::string(name);
}

bool isRegularFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// ---- The command line --------------------------------------------------------

struct Token {
  std::string text;
  bool quoted = false;
};

// Splits on spaces; a quoted token runs to the next quotation mark and must
// stand alone. Nothing when the line cannot be split that way.
std::optional<std::vector<Token>> tokenize(std::string_view line) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    Token t;
    if (line[i] == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      t.text = std::string(line.substr(i + 1, close - i - 1));
      t.quoted = true;
      i = close + 1;
      if (i < line.size() && line[i] != ' ' && line[i] != '\t') return std::nullopt;
    } else if (line[i] == '>') {
      t.text = ">";
      ++i;
    } else {
      size_t end = i;
      while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '>') {
        if (line[end] == '"') return std::nullopt;
        ++end;
      }
      t.text = std::string(line.substr(i, end - i));
      i = end;
    }
    tokens.push_back(std::move(t));
  }
  return tokens;
}

struct Command {
  std::vector<Token> words;        // the command and its arguments
  std::optional<std::string> into;  // "> FILE"; "NUL" discards
};

std::optional<Command> parse(std::string_view line) {
  for (char c : line)
    if (isControl(c) && c != '\t') return std::nullopt;
  std::optional<std::vector<Token>> tokens = tokenize(line);
  if (!tokens || tokens->empty()) return std::nullopt;
  Command cmd;
  for (size_t i = 0; i < tokens->size(); ++i) {
    const Token& t = (*tokens)[i];
    if (!t.quoted && t.text == ">") {
      if (i + 2 != tokens->size() || i == 0) return std::nullopt;
      cmd.into = (*tokens)[i + 1].text;
      break;
    }
    cmd.words.push_back(t);
  }
  return cmd;
}

// ---- The commands -------------------------------------------------------------

struct Outcome {
  int status = kOk;
  std::string output;
};

Outcome failed() { return {kFailed, {}}; }

Outcome switchDrive(const std::string& word) {
  return lower(word[0]) == 'c' ? Outcome{} : failed();
}

Outcome changeFolder(const std::vector<Token>& args) {
  if (args.empty()) {
    const std::string here = currentDosFolder();
    return here.empty() ? failed() : Outcome{kOk, here + "\r\n"};
  }
  if (args.size() != 1 || args[0].text.empty()) return failed();
  std::optional<fs::path> target = resolve(args[0].text, Last::mustExist);
  std::error_code ec;
  if (!target || !fs::is_directory(*target, ec)) return failed();
  fs::current_path(*target, ec);
  return ec ? failed() : Outcome{};
}

// DOS wildcards over a whole name: '*' any run, '?' one character; "*.*"
// matches every name, with or without a dot.
bool matchesMask(std::string_view name, std::string_view mask) {
  if (mask == "*.*" || mask == "*") return true;
  size_t n = 0, m = 0, starM = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || lower(mask[m]) == lower(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starM = m++;
      starN = n;
    } else if (starM != std::string_view::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

Outcome listFolder(const std::vector<Token>& args) {
  bool folders = false, files = false, bare = false, masked = false;
  std::string mask = "*.*";
  for (const Token& a : args) {
    const std::string opt = lowerCase(a.text);
    if (opt == "/ad") folders = true;
    else if (opt == "/a-d") files = true;
    else if (opt == "/b") bare = true;
    else if (opt == "/o" || opt == "/l") continue;
    else if (!opt.empty() && opt[0] != '/' && !masked && opt.find('\\') == std::string::npos) {
      mask = a.text;
      masked = true;
    } else {
      return failed();
    }
  }
  if (!bare || folders == files) return failed();
  std::error_code ec;
  fs::path here = fs::current_path(ec);
  if (ec) return failed();
  std::vector<std::string> names;
  for (fs::directory_iterator it(here, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!isDosName(name)) continue;
    std::error_code kind;
    const bool keep = folders ? fs::is_directory(it->path(), kind) : fs::is_regular_file(it->path(), kind);
    if (keep && (folders || matchesMask(name, mask))) names.push_back(lowerCase(name));
  }
  if (ec) return failed();
  std::sort(names.begin(), names.end());
  Outcome out;
  for (const std::string& n : names) out.output += n + "\r\n";
  return out;
}

bool copyBytes(const fs::path& from, const fs::path& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    if (!out.write(buffer, in.gcount())) return false;
  }
  out.flush();
  return bool(out) && !in.bad();
}

// A folder, or a link that writing would follow to some other file.
bool isLinkOrFolder(const fs::path& p) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(p, ec);
  return fs::is_symlink(st) || fs::is_directory(st);
}

// A target that can take a copy of `from`: not a folder, not a link, and
// not `from` itself, which writing would destroy before it is read.
bool canReceive(const fs::path& to, const fs::path& from) {
  std::error_code ec;
  if (isLinkOrFolder(to)) return false;
  if (!fs::exists(to, ec)) return true;
  return !fs::equivalent(from, to, ec) && !ec;
}

Outcome copyFile(const std::vector<Token>& args) {
  if (args.size() != 2) return failed();
  std::optional<fs::path> from = resolve(args[0].text, Last::mustExist);
  std::optional<fs::path> to = resolveTarget(args[1].text);
  if (!from || !to || !isRegularFile(*from) || !canReceive(*to, *from)) return failed();
  std::error_code ec;
  if (!copyBytes(*from, *to)) {
    fs::remove(*to, ec);
    return failed();
  }
  return {kOk, "        1 file(s) copied.\r\n"};
}

Outcome changeAttributes(const std::vector<Token>& args) {
  if (args.size() != 2 || lowerCase(args[0].text) != "-r") return failed();
  std::optional<fs::path> file = resolve(args[1].text, Last::mustExist);
  if (!file || !isRegularFile(*file)) return failed();
  std::error_code ec;
  fs::permissions(*file, fs::perms::owner_write, fs::perm_options::add, ec);
  return ec ? failed() : Outcome{};
}

Outcome deleteFile(const std::vector<Token>& args) {
  if (args.size() != 1) return failed();
  std::optional<fs::path> file = resolve(args[0].text, Last::mustExist);
  std::error_code ec;
  if (!file || fs::is_directory(*file, ec)) return failed();
  return fs::remove(*file, ec) && !ec ? Outcome{} : failed();
}

// Microsoft's SZDD compressed files, unpacked by libmspack.
Outcome expandFile(const std::vector<Token>& args) {
  if (args.size() != 2) return failed();
  std::optional<fs::path> from = resolve(args[0].text, Last::mustExist);
  std::optional<fs::path> to = resolveTarget(args[1].text);
  if (!from || !to || !isRegularFile(*from) || !canReceive(*to, *from)) return failed();
  msszdd_decompressor* szdd = mspack_create_szdd_decompressor(nullptr);
  if (!szdd) return failed();
  std::string in = from->string(), out = to->string();
  int result = szdd->decompress(szdd, in.data(), out.data());
  mspack_destroy_szdd_decompressor(szdd);
  if (result != MSPACK_ERR_OK) {
    std::error_code ec;
    fs::remove(*to, ec);
    return failed();
  }
  return {kOk, "1 file(s) expanded\r\n"};
}

Outcome runCommand(const Command& cmd) {
  const std::string word = lowerCase(cmd.words[0].text);
  const std::vector<Token> args(cmd.words.begin() + 1, cmd.words.end());
  if (word.size() == 2 && word[1] == ':' && std::isalpha(static_cast<unsigned char>(word[0])) && args.empty())
    return switchDrive(word);
  if (cmd.words[0].quoted) return failed();
  if (word == "cd") return changeFolder(args);
  if (word == "dir") return listFolder(args);
  if (word == "copy") return copyFile(args);
  if (word == "attrib") return changeAttributes(args);
  if (word == "del") return deleteFile(args);
  if (word == "expand") return expandFile(args);
  return failed();
}

}  // namespace

std::string currentDosFolder() {
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  if (ec || !here.is_absolute()) return {};
  std::string out = "C:";
  for (const fs::path& part : here.relative_path()) {
    const std::string name = part.string();
    if (name.empty()) continue;
    if (!isDosName(name)) return {};
    out += "\\" + name;
  }
  return out.size() == 2 ? "C:\\" : out;
}

std::string hostPath(std::string_view dosPath) {
  const std::optional<fs::path> path = resolve(dosPath, Last::mayBeNew);
  return path ? path->string() : std::string();
}

int runCommandLine(std::string_view line) {
  std::optional<Command> cmd = parse(line);
  if (!cmd) return kFailed;
  // The output file is named in the folder the command starts in, as the
  // interpreter opens it before running the command.
  std::optional<fs::path> into;
  const bool discard = cmd->into && sameIgnoringCase(*cmd->into, "nul");
  if (cmd->into && !discard) {
    into = resolveTarget(*cmd->into);
    if (!into || isLinkOrFolder(*into)) return kFailed;
  }
  Outcome outcome = runCommand(*cmd);
  // A command that failed leaves the output file as it was; one whose
  // output could not be written whole leaves none.
  if (into && outcome.status == kOk) {
    std::ofstream out(*into, std::ios::binary | std::ios::trunc);
    if (!out) return kFailed;
    out << outcome.output;
    if (!out.flush()) {
      out.close();
      std::error_code ec;
      fs::remove(*into, ec);
      return kFailed;
    }
  }
  return outcome.status;
}

}  // namespace platform
