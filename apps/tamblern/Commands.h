#pragma once
// The runtime's subcommands; each returns the process exit status (2 for bad arguments).
namespace tb {
int RunRunCommand(int argc, char** argv);
int RunPublishCommand(int argc, char** argv);
int RunPackCommand(int argc, char** argv);
int RunKeygenCommand(int argc, char** argv);
int RunApiCommand(int argc, char** argv);
} // namespace tb
