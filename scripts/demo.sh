#!/usr/bin/env bash
# Shows the tool clearing a board. Not built yet.
echo "not yet: the tool is still being built"
