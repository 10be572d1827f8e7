import { afterEach, describe, expect, it, vi } from 'vitest';
import type { NativeAdapter } from '../core/adapter/nativeAdapter';
import { popOutChat, popOutFeatures } from './popOut';

afterEach(() => vi.restoreAllMocks());

describe('popping a chat out', () => {
  it('asks the desktop program for its window, with the id in decimal, and opens no pop-up', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    const openChatWindow = vi.fn(async () => {});
    popOutChat(9007199254740993n, { openChatWindow } as unknown as NativeAdapter);
    expect(openChatWindow).toHaveBeenCalledWith('9007199254740993');
    expect(open).not.toHaveBeenCalled();
  });

  it("logs the host's refusal instead of throwing it", async () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    const refusal = new Error('no window');
    popOutChat(5n, { openChatWindow: async () => Promise.reject(refusal) } as unknown as NativeAdapter);
    await vi.waitFor(() => expect(logged).toHaveBeenCalledWith('Failed to pop out chat:', refusal));
  });

  it('opens a named pop-up beside this window in a plain browser', () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    popOutChat(42n, undefined);
    expect(open).toHaveBeenCalledWith('/chat/42', 'chat_42', popOutFeatures(window.screenX, window.screenY, window.outerWidth));
    expect(popOutFeatures(100, 50, 1280)).toBe(
      'popup=yes,width=400,height=600,left=960,top=150,resizable=yes,scrollbars=no,toolbar=no,menubar=no,location=no,status=no',
    );
  });
});
