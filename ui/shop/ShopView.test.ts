import { fireEvent, screen, waitFor, within } from '@testing-library/svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { AppContext } from '../core/appContext';
import { renderWithApp, testApp } from '../core/testContext';
import type { ShopItem, User } from '../service/records';
import ShopView from './ShopView.svelte';

const frame: ShopItem = { id: 7n, name: 'Aurora Frame', icon: '🌌', category: 'cosmetic', itemType: 'profile_frame', price: 400, active: true, data: { slot: 'frame' } };

function shopApp(balance: bigint) {
  const client = {
    listShopItems: vi.fn(async () => [frame]),
    getQuellumPrices: vi.fn(async () => ({ packs: [] })),
    getQuellumBalance: vi.fn(async () => ({ balance })),
    getSubscriptionStatus: vi.fn(async () => ({ tier: 'free', cancelAtPeriodEnd: false })),
    getMyInventory: vi.fn(async () => []),
    getMyPurchases: vi.fn(async () => []),
    purchaseShopItem: vi.fn(async () => {
      balance -= BigInt(frame.price);
      return { success: true, newBalance: balance, purchaseId: 99n };
    }),
  };
  const connection = { client, apiBase: 'https://service.test' } as unknown as AppContext['connection'];
  const app = { ...testApp(), connection };
  app.auth.user = me;
  return { client, app };
}

const me = { id: 1n, username: 'nova' } as User;
const confirmation = () => screen.queryByRole('dialog', { name: 'Buy Aurora Frame?' });

afterEach(() => vi.clearAllMocks());

describe('buying an item', () => {
  it('asks first with the price and the balance afterwards, then tells in a toast over the page', async () => {
    const { client, app } = shopApp(1000n);
    const view = renderWithApp(ShopView, {}, app);
    await fireEvent.click(await screen.findByRole('button', { name: 'Buy' }));
    const dialog = within(confirmation()!);
    expect(dialog.getByTestId('shop-confirm').textContent).toMatch(/Price\s*400 Quellum\s*Your balance\s*1,000 Quellum\s*Balance afterwards\s*600 Quellum/);
    await fireEvent.click(dialog.getByRole('button', { name: 'Cancel' }));
    expect(confirmation()).toBeNull();
    expect(client.purchaseShopItem).not.toHaveBeenCalled();

    await fireEvent.click(screen.getByRole('button', { name: 'Buy' }));
    await fireEvent.click(within(confirmation()!).getByRole('button', { name: 'Buy for 400 Quellum' }));
    expect(client.purchaseShopItem.mock.calls).toEqual([[{ itemId: 7n, quantity: 1 }]]);
    const toast = await screen.findByRole('status');
    expect(toast.textContent).toContain('You bought Aurora Frame.');
    // a layer of the window, not a line at the top of the scrolled page
    expect(toast.parentElement).toBe(document.body);
    expect(view.container.contains(toast)).toBe(false);
    await fireEvent.click(within(toast).getByRole('button', { name: 'Dismiss' }));
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('says when the balance does not cover the price, and cannot buy', async () => {
    const { client, app } = shopApp(150n);
    renderWithApp(ShopView, {}, app);
    await fireEvent.click(await screen.findByRole('button', { name: 'Buy' }));
    await waitFor(() => expect(confirmation()!.textContent).toContain('Your balance does not cover the price.'));
    const buy = within(confirmation()!).getByRole('button', { name: 'Buy for 400 Quellum' }) as HTMLButtonElement;
    expect(buy.disabled).toBe(true);
    expect(client.purchaseShopItem).not.toHaveBeenCalled();
  });
});
